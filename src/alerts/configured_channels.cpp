// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/configured_channels.h"

#include "alerts/desktop_notification.h"
#include "alerts/mail_channel.h"
#include "alerts/robot_channels.h"
#include "alerts/webhook_channel.h"

namespace shop {

std::vector<std::unique_ptr<AlertChannel>> configured_channels(const AlertSettings& settings) {
  const std::chrono::milliseconds time_limit = std::chrono::seconds(settings.timeout_seconds);
  std::vector<std::unique_ptr<AlertChannel>> channels;
  if (settings.desktop) {
    channels.push_back(std::make_unique<DesktopNotificationChannel>(time_limit));
  }
  if (settings.mail_on()) {
    channels.push_back(std::make_unique<MailChannel>(settings.mail, time_limit));
  }
  if (!settings.dingtalk_webhook.empty()) {
    channels.push_back(std::make_unique<RobotChannel>(RobotChannel::Kind::dingtalk,
                                                      settings.dingtalk_webhook,
                                                      settings.dingtalk_secret, time_limit));
  }
  if (!settings.wecom_webhook.empty()) {
    channels.push_back(std::make_unique<RobotChannel>(RobotChannel::Kind::wecom,
                                                      settings.wecom_webhook, "", time_limit));
  }
  if (!settings.webhook.empty()) {
    channels.push_back(std::make_unique<WebhookChannel>(settings.webhook, time_limit));
  }
  return channels;
}

}  // namespace shop
