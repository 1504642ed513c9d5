// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sending a digest to every configured channel at once, and the one report of the
// channels that failed.

#include <memory>
#include <vector>

#include "alerts/alert_channel.h"

namespace shop {

struct ChannelDelivery {
  Text channel;  // the channel's name, GBK
  Delivery delivery;
};

// Sends to all channels in parallel and returns when the last one is done (each
// within its own time limit); the results are in the channels' order.
std::vector<ChannelDelivery> deliver_digest(
    const Digest& digest, const std::vector<std::unique_ptr<AlertChannel>>& channels);

bool any_failed(const std::vector<ChannelDelivery>& deliveries);

// The failed channels with their reasons for the window (one a line) and for the
// command line's standard error (one line); empty when none failed.
Text delivery_failures_message(const std::vector<ChannelDelivery>& deliveries);
Text delivery_failures_line(const std::vector<ChannelDelivery>& deliveries);

// One channel's result as `alert-test` prints it: "钉钉机器人：已发送".
Text delivery_result_line(const ChannelDelivery& delivery);

}  // namespace shop
