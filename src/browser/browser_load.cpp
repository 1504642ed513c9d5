// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/browser_load.h"

namespace shop {

void BrowserLoad::finish(FetchedPage page) {
  {
    std::lock_guard lock(mutex_);
    // A later finish is dropped, including one that arrives after wait() timed out.
    if (finished_) {
      return;
    }
    finished_ = true;
    page_ = std::move(page);
  }
  answered_.notify_all();
}

bool BrowserLoad::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

FetchedPage BrowserLoad::wait(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  if (!answered_.wait_for(lock, bound, [this] { return finished_; })) {
    // Once marked finished, a late finish() becomes a no-op, and start_waiting_loads skips the
    // abandoned load.
    finished_ = true;  // an answer that comes later is dropped
    return {};
  }
  return std::move(page_);
}

}  // namespace shop
