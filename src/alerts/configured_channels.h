// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channels [提醒] turns on, each with the configured time limit, and the web and
// mail channels through the proxy of [请求], as the page fetches go.

#include <chrono>
#include <memory>
#include <vector>

#include "alerts/alert_channel.h"
#include "config/settings.h"

namespace shop {

// How long a channel may take on the program's way out (a check stopped by a signal,
// a window closing): a digest still goes, but an ending is never held up for longer.
inline constexpr std::chrono::seconds kLeavingTimeLimit{5};

// Desktop notification, mail, DingTalk, WeCom and the webhook, those that are on. Each
// gets the time limit of 超时秒, cut to `longest`.
std::vector<std::unique_ptr<AlertChannel>> configured_channels(
    const Settings& settings, std::chrono::milliseconds longest = std::chrono::milliseconds::max());

}  // namespace shop
