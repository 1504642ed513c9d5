// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/background_delivery.h"

#include "alerts/alert_delivery.h"
#include "alerts/configured_channels.h"

namespace shop {

BackgroundDelivery::~BackgroundDelivery() {
  wait();
}

void BackgroundDelivery::wait() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

void BackgroundDelivery::send(Digest digest, AlertSettings settings, Report report) {
  if (digest.empty()) {
    return;
  }
  wait();
  thread_ = std::thread(
      [digest = std::move(digest), settings = std::move(settings), report = std::move(report)] {
        const Text failures =
            delivery_failures_message(deliver_digest(digest, configured_channels(settings)));
        if (!failures.empty() && report) {
          report(failures);
        }
      });
}

}  // namespace shop
