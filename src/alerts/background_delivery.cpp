// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/background_delivery.h"

namespace shop {

BackgroundDelivery::~BackgroundDelivery() {
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void BackgroundDelivery::send(Digest digest, std::vector<std::unique_ptr<AlertChannel>> channels,
                              Report report) {
  if (digest.empty()) {
    return;
  }
  std::lock_guard lock(mutex_);
  if (sending_ == 0) {
    // Every earlier thread has done its work: joining it only sees it end.
    for (std::thread& thread : threads_) {
      thread.join();
    }
    threads_.clear();
  }
  ++sending_;
  threads_.emplace_back([this, digest = std::move(digest), channels = std::move(channels),
                         report = std::move(report)] {
    try {
      const std::vector<ChannelDelivery> deliveries = deliver_digest(digest, channels);
      if (any_failed(deliveries) && report) {
        report(deliveries);
      }
    } catch (...) {
      // No thread for a channel: the digest is lost, the window goes on.
    }
    std::lock_guard done(mutex_);
    --sending_;
    all_done_.notify_all();
  });
}

bool BackgroundDelivery::finish_within(std::chrono::milliseconds longest) {
  std::unique_lock lock(mutex_);
  return all_done_.wait_for(lock, longest, [this] { return sending_ == 0; });
}

}  // namespace shop
