// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sends a run's digest on a thread of its own, so that the window never waits for a
// channel.

#include <functional>
#include <thread>

#include "alerts/digest.h"
#include "config/alert_settings.h"

namespace shop {

class BackgroundDelivery {
 public:
  // Called on the sending thread with the failures message when a channel failed.
  using Report = std::function<void(const Text& message)>;

  BackgroundDelivery() = default;
  // Waits until the digest being sent is done.
  ~BackgroundDelivery();
  BackgroundDelivery(const BackgroundDelivery&) = delete;
  BackgroundDelivery& operator=(const BackgroundDelivery&) = delete;

  // Sends to every configured channel, after the digest before it is done. An empty
  // digest sends nothing.
  void send(Digest digest, AlertSettings settings, Report report);
  // Waits until the digest being sent is done.
  void wait();

 private:
  std::thread thread_;
};

}  // namespace shop
