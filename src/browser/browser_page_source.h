// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page source of the browser fetch mode: result pages are loaded in pages of the
// persistent profile, their scripts run, and the document they rendered is what the
// scans read. Lives on the user-interface thread, which must keep handling events
// while a run fetches; fetch() may be called from any thread.

#include <QObject>
#include <QWebEngineProfile>
#include <deque>
#include <memory>
#include <vector>

#include "browser/page_loader.h"
#include "config/settings.h"
#include "lists/marketplace.h"
#include "ranking/page_source.h"

namespace shop {

class BrowserPageSource final : public QObject, public PageSource {
  Q_OBJECT

 public:
  // Loads up to `pages_at_once` pages at the same time; more requests wait.
  BrowserPageSource(QWebEngineProfile& profile, RenderRules rules, int pages_at_once,
                    QObject* parent = nullptr);
  // Requests still waiting end as not fetched.
  ~BrowserPageSource() override;

  FetchedPage fetch(const PageRequest& request) override;

 private:
  void take(std::shared_ptr<BrowserLoad> load);
  void start_waiting_loads();

  QWebEngineProfile& profile_;
  const RenderRules rules_;
  const int pages_at_once_;
  std::vector<PageLoader*> loaders_;
  std::deque<std::shared_ptr<BrowserLoad>> waiting_;
};

// The browser page source of a run of the marketplace with these settings: the
// profile carries their User-Agent, proxy and cookies, a page is ready when the
// marketplace's rules find what they look for, and it waits as long as the settings
// say. Call on the user-interface thread.
std::unique_ptr<BrowserPageSource> make_browser_page_source(const Settings& settings,
                                                            Marketplace marketplace);

}  // namespace shop
