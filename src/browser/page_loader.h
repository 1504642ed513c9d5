// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One browser page that loads result pages one after another. A load ends when the
// rendered document is ready by the run's rules (it shows a listing or a marker),
// or when the render wait has passed; then the document as it stands is the answer.
// It ends as not fetched when the page fails to load, answers with an HTTP error,
// grows beyond the size limit, tries to leave its address or open a window, or its
// renderer dies. Lives on the user-interface thread.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "browser/browser_load.h"
#include "web/text.h"

namespace shop {

class ResultPage;

struct RenderRules {
  std::chrono::milliseconds render_wait{15'000};
  // A document of more characters is not fetched.
  std::size_t max_document_chars = std::size_t{32} << 20;
  // Whether the page (the document as GBK text) holds what the run looks for.
  std::function<bool(const FetchedPage& page)> ready;
};

class PageLoader : public QObject {
  Q_OBJECT

 public:
  PageLoader(QWebEngineProfile& profile, const RenderRules& rules, QObject* parent = nullptr);
  // A load in progress ends as not fetched.
  ~PageLoader() override;

  bool busy() const { return load_ != nullptr; }
  void start(std::shared_ptr<BrowserLoad> load);

 signals:
  void idle();

 private:
  void make_page();
  void load_address();
  void read_document();
  void take_document(const QVariant& document);
  void on_deadline();
  void on_loading_changed(const QWebEngineLoadingInfo& info);
  void drop_page();
  void end(FetchedPage page);

  QWebEngineProfile& profile_;
  const RenderRules& rules_;
  ResultPage* page_ = nullptr;
  bool page_shown_a_document_ = false;
  std::shared_ptr<BrowserLoad> load_;
  // Counts loads, so that an answer of the page for an earlier load is not taken for
  // the current one.
  quint64 generation_ = 0;
  QList<QUrl> addresses_;  // the current load's address and its redirects
  long status_ = 0;
  bool reading_ = false;
  bool last_read_ = false;
  QTimer read_timer_;
  QTimer deadline_timer_;
  QElapsedTimer read_clock_;
};

}  // namespace shop
