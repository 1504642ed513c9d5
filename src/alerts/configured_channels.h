// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channels [提醒] turns on, each with the configured time limit.

#include <memory>
#include <vector>

#include "alerts/alert_channel.h"
#include "config/alert_settings.h"

namespace shop {

// Desktop notification, mail, DingTalk, WeCom and the webhook, those that are on.
std::vector<std::unique_ptr<AlertChannel>> configured_channels(const AlertSettings& settings);

}  // namespace shop
