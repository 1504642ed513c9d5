// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/browser_page_source.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

#include "browser/browser_engine.h"
#include "browser/browser_requests.h"
#include "ranking/page_classification.h"
#include "ui/ui_thread.h"

namespace shop {
namespace {

using namespace std::chrono_literals;

// A thread gives up on its page this long after the render wait (with the last read
// of the document and a queue to go through, the answer is normally long there):
// only a user-interface thread that stopped handling events makes it wait so long.
constexpr auto kAnswerGrace = 30s;

// The page says what it is: it lists items, or holds a no-results or block marker.
// Until then its scripts may still be at work.
bool shows_a_verdict(Marketplace marketplace, const FetchedPage& page, const ScanRules& rules) {
  const PageKind kind = classify_page(marketplace, page, rules);
  return kind == PageKind::listing || kind == PageKind::no_results || kind == PageKind::blocked;
}

}  // namespace

BrowserPageSource::BrowserPageSource(QWebEngineProfile& profile, RenderRules rules,
                                     int pages_at_once, QObject* parent)
    : QObject(parent),
      profile_(profile),
      rules_(std::move(rules)),
      pages_at_once_(std::max(pages_at_once, 1)) {}

BrowserPageSource::~BrowserPageSource() {
  for (const std::shared_ptr<BrowserLoad>& load : waiting_) {
    load->finish({});
  }
  waiting_.clear();
  for (PageLoader* loader : loaders_) {
    delete loader;
  }
}

FetchedPage BrowserPageSource::fetch(const PageRequest& request) {
  auto load =
      std::make_shared<BrowserLoad>(QUrl::fromEncoded(QByteArray::fromStdString(request.address)),
                                    QByteArray::fromStdString(request.referer));
  if (is_ui_thread()) {
    take(load);
    while (!load->finished()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return load->wait(0ms);
  }
  post_to_ui_thread([source = QPointer(this), load] {
    if (source) {
      source->take(load);
    } else {
      load->finish({});
    }
  });
  return load->wait(rules_.render_wait + kAnswerGrace);
}

void BrowserPageSource::take(std::shared_ptr<BrowserLoad> load) {
  waiting_.push_back(std::move(load));
  start_waiting_loads();
}

void BrowserPageSource::start_waiting_loads() {
  while (!waiting_.empty()) {
    const auto idle = std::find_if(loaders_.begin(), loaders_.end(),
                                   [](const PageLoader* loader) { return !loader->busy(); });
    PageLoader* loader = idle != loaders_.end() ? *idle : nullptr;
    if (loader == nullptr) {
      if (static_cast<int>(loaders_.size()) >= pages_at_once_) {
        return;
      }
      loader = new PageLoader(profile_, rules_);
      connect(
          loader, &PageLoader::idle, this, [this] { start_waiting_loads(); }, Qt::QueuedConnection);
      loaders_.push_back(loader);
    }
    std::shared_ptr<BrowserLoad> next = std::move(waiting_.front());
    waiting_.pop_front();
    if (!next->finished()) {  // its thread may have given up on it
      loader->start(std::move(next));
    }
  }
}

std::unique_ptr<BrowserPageSource> make_browser_page_source(const Settings& settings,
                                                            Marketplace marketplace) {
  QWebEngineProfile& profile = browser_profile();
  configure_browser_requests(profile, settings, marketplace);
  RenderRules rules;
  rules.render_wait = std::chrono::milliseconds(settings.requests.render_wait_ms);
  rules.ready = [marketplace, scan_rules = settings.scan_rules](const FetchedPage& page) {
    return shows_a_verdict(marketplace, page, scan_rules);
  };
  return std::make_unique<BrowserPageSource>(profile, std::move(rules),
                                             settings.requests.pages_in_flight);
}

}  // namespace shop
