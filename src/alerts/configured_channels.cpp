// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/configured_channels.h"

#include <algorithm>

#include "alerts/desktop_notification.h"
#include "alerts/mail_channel.h"
#include "alerts/robot_channels.h"
#include "alerts/webhook_channel.h"

namespace shop {

std::vector<std::unique_ptr<AlertChannel>> configured_channels(const Settings& settings,
                                                               std::chrono::milliseconds longest) {
  const AlertSettings& alerts = settings.alerts;
  const RequestSettings& requests = settings.requests;
  // One proxy for every web and mail channel, taken from the request settings the page fetches
  // use.
  const WebProxy proxy{requests.proxy_host, requests.proxy_port, requests.proxy_user,
                       requests.proxy_password};
  // The shorter of 超时秒 and `longest`. With the default `longest` the setting applies as is; with
  // `kLeavingTimeLimit` a 30-second setting becomes 5 seconds.
  const std::chrono::milliseconds time_limit =
      std::min<std::chrono::milliseconds>(std::chrono::seconds(alerts.timeout_seconds), longest);
  std::vector<std::unique_ptr<AlertChannel>> channels;
  // Channels are appended in this fixed order: desktop, mail, DingTalk, WeCom, webhook. A channel
  // whose address is empty is not created.
  if (alerts.desktop) {
    channels.push_back(std::make_unique<DesktopNotificationChannel>(time_limit));
  }
  if (alerts.mail_on()) {
    channels.push_back(std::make_unique<MailChannel>(alerts.mail, time_limit, proxy));
  }
  if (!alerts.dingtalk_webhook.empty()) {
    channels.push_back(std::make_unique<RobotChannel>(RobotChannel::Kind::dingtalk,
                                                      alerts.dingtalk_webhook,
                                                      alerts.dingtalk_secret, time_limit, proxy));
  }
  if (!alerts.wecom_webhook.empty()) {
    // WeCom gets an empty secret; only the DingTalk robot is given one.
    channels.push_back(std::make_unique<RobotChannel>(RobotChannel::Kind::wecom,
                                                      alerts.wecom_webhook, "", time_limit, proxy));
  }
  if (!alerts.webhook.empty()) {
    channels.push_back(std::make_unique<WebhookChannel>(alerts.webhook, time_limit, proxy));
  }
  return channels;
}

}  // namespace shop
