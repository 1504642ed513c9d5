// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sends a run's digest on a thread of its own, so that the window never waits for a
// channel, and lets a closing window wait a bounded time for what is on its way.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "alerts/alert_delivery.h"

namespace shop {

class BackgroundDelivery {
 public:
  // Called on the sending thread with every channel's result when a channel failed.
  using Report = std::function<void(const std::vector<ChannelDelivery>& deliveries)>;

  BackgroundDelivery() = default;
  // Waits until every digest handed in is done.
  ~BackgroundDelivery();
  BackgroundDelivery(const BackgroundDelivery&) = delete;
  BackgroundDelivery& operator=(const BackgroundDelivery&) = delete;

  // Sends to the channels, beside any digest still on its way. An empty digest sends
  // nothing.
  void send(Digest digest, std::vector<std::unique_ptr<AlertChannel>> channels, Report report);
  // Waits at most `longest` until every digest handed in is done; false when one is
  // still on its way.
  bool finish_within(std::chrono::milliseconds longest);

 private:
  std::mutex mutex_;
  std::condition_variable all_done_;
  int sending_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace shop
