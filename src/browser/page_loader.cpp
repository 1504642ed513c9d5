// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/page_loader.h"

#include <QPointer>
#include <QWebEngineHttpRequest>
#include <QWebEngineScript>
#include <algorithm>

#include "browser/result_page.h"
#include "ui/gbk.h"

namespace shop {
namespace {

using namespace std::chrono_literals;

// Reads of the document come this often at least; a large document is read less
// often, so that reading it never takes more than half of the page's time.
constexpr auto kReadPause = 10ms;
// After the render wait, the last read of the document may take this long.
constexpr auto kLastReadGrace = 5s;
// Chromium's code for a load that was cancelled (by the next load of the page).
constexpr int kLoadAborted = -3;

// Both scripts run in a world of their own: the page's scripts see nothing of them.
// The first marks the document on show before a load, so that reads before the new
// document arrives are not taken for it; the second reads a document that is not
// marked, or gives its length alone when it is beyond the limit.
const QString kMarkDocument = QStringLiteral("document.shopkeeperSeen = true;");
const QString kReadDocument = QStringLiteral(
    "(function () {"
    "  if (document.shopkeeperSeen || !document.documentElement) return null;"
    "  const html = document.documentElement.outerHTML;"
    "  return html.length > %1 ? html.length : html;"
    "})()");

constexpr quint32 kToolWorld = QWebEngineScript::ApplicationWorld;

}  // namespace

PageLoader::PageLoader(QWebEngineProfile& profile, const RenderRules& rules, QObject* parent)
    : QObject(parent), profile_(profile), rules_(rules) {
  read_timer_.setSingleShot(true);
  deadline_timer_.setSingleShot(true);
  deadline_timer_.setTimerType(Qt::PreciseTimer);  // the wait is never cut short
  connect(&read_timer_, &QTimer::timeout, this, [this] { read_document(); });
  connect(&deadline_timer_, &QTimer::timeout, this, [this] { on_deadline(); });
}

PageLoader::~PageLoader() {
  blockSignals(true);
  end({});
  delete page_;
}

void PageLoader::make_page() {
  page_ = new ResultPage(&profile_, this);
  page_shown_a_document_ = false;
  connect(page_, &ResultPage::address_entered, this,
          [this](const QUrl& address) { addresses_.append(address); });
  connect(page_, &ResultPage::left_its_address, this, [this] { end({}); });
  connect(page_, &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo& info) { on_loading_changed(info); });
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
    drop_page();  // the next load gets a page with a renderer of its own
    end({});
  });
}

void PageLoader::drop_page() {
  if (page_ != nullptr) {
    page_->deleteLater();
    page_ = nullptr;
  }
}

void PageLoader::start(std::shared_ptr<BrowserLoad> load) {
  load_ = std::move(load);
  ++generation_;
  addresses_ = {load_->address()};
  status_ = 0;
  reading_ = false;
  last_read_ = false;
  if (page_ == nullptr) {
    make_page();
  }
  deadline_timer_.start(rules_.render_wait);
  if (!page_shown_a_document_) {
    page_shown_a_document_ = true;
    load_address();  // a new page has no document of an earlier load to mark
    return;
  }
  const quint64 generation = generation_;
  page_->runJavaScript(kMarkDocument, kToolWorld,
                       [self = QPointer(this), generation](const QVariant&) {
                         if (self && self->generation_ == generation && self->busy()) {
                           self->load_address();
                         }
                       });
}

void PageLoader::load_address() {
  QWebEngineHttpRequest request(load_->address());
  if (!load_->referer().isEmpty()) {
    request.setHeader("Referer", load_->referer());
  }
  page_->load(request);
  read_timer_.start(kReadPause);
}

void PageLoader::read_document() {
  if (reading_ || page_ == nullptr || !busy()) {
    return;
  }
  reading_ = true;
  read_clock_.start();
  const quint64 generation = generation_;
  page_->runJavaScript(kReadDocument.arg(rules_.max_document_chars), kToolWorld,
                       [self = QPointer(this), generation](const QVariant& document) {
                         if (self && self->generation_ == generation) {
                           self->reading_ = false;
                           self->take_document(document);
                         }
                       });
}

void PageLoader::take_document(const QVariant& document) {
  if (!busy()) {
    return;
  }
  if (document.typeId() == QMetaType::QString) {
    // The document is there, so an answer came: its status is known by the time the
    // load has finished, and a success until then.
    FetchedPage page{to_gbk(document.toString()), status_ != 0 ? status_ : 200};
    if (last_read_ || (rules_.ready && rules_.ready(page))) {
      end(std::move(page));
      return;
    }
  } else if (!document.isNull() && document.isValid()) {
    end({});  // its length: beyond the limit
    return;
  }
  if (last_read_) {
    end({});  // the page never showed a document of its own
    return;
  }
  const auto spent = std::chrono::milliseconds(read_clock_.elapsed());
  read_timer_.start(std::max<std::chrono::milliseconds>(kReadPause, 2 * spent));
}

void PageLoader::on_deadline() {
  if (last_read_) {
    end({});  // the last read did not come back in time
    return;
  }
  last_read_ = true;
  deadline_timer_.start(kLastReadGrace);
  read_timer_.stop();
  if (!reading_) {
    read_document();
  }
}

void PageLoader::on_loading_changed(const QWebEngineLoadingInfo& info) {
  if (!busy() || !addresses_.contains(info.url())) {
    return;
  }
  if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
    status_ = info.errorCode();
    if (status_ >= 400) {
      end({{}, status_});
    }
    return;
  }
  if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
      info.errorCode() != kLoadAborted) {
    end({});
  }
}

void PageLoader::end(FetchedPage page) {
  if (!busy()) {
    return;
  }
  read_timer_.stop();
  deadline_timer_.stop();
  ++generation_;
  std::shared_ptr<BrowserLoad> load = std::move(load_);
  load_.reset();
  if (page_ != nullptr) {
    page_->triggerAction(QWebEnginePage::Stop);
  }
  load->finish(std::move(page));
  emit idle();
}

}  // namespace shop
