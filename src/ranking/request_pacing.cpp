// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/request_pacing.h"

#include <thread>

namespace shop {

RequestPacing::RequestPacing(std::chrono::milliseconds pause, const RankingStop* stop)
    : pause_(pause), stop_(stop) {}

void RequestPacing::begin_row() {
  std::lock_guard lock(mutex_);
  row_requested_ = false;
}

bool RequestPacing::before_request() {
  std::lock_guard lock(mutex_);  // held through the pause: the row's other pages wait too
  if (!row_requested_) {
    row_requested_ = true;
    // run_requested_ stays false until the run's first request, so the first row that sends
    // anything never waits. Each later row waits once, on its first request only.
    if (run_requested_ && pause_.count() > 0) {
      if (stop_ == nullptr) {
        std::this_thread::sleep_for(pause_);
      } else {
        stop_->wait_unless_stopped(pause_);
      }
    }
    run_requested_ = true;
  }
  // The stop is checked after the wait, so a stop that cut the pause short also keeps this request
  // from being sent.
  return stop_ == nullptr || !stop_->requested();
}

}  // namespace shop
