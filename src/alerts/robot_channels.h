// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The group robots of DingTalk and WeCom: a text message posted to the robot's
// webhook address; DingTalk's optionally signed with the robot's secret.

#include <chrono>
#include <cstdint>
#include <string>

#include "alerts/alert_channel.h"
#include "alerts/alert_transfer.h"

namespace shop {

// DingTalk's signature of a post: Base64 of HMAC-SHA256 over
// "<timestamp>\n<secret>" with the secret as key.
std::string dingtalk_signature(const Text& secret, std::int64_t timestamp_ms);
// The webhook address with "timestamp" and "sign" appended.
std::string dingtalk_signed_address(const Text& address, const Text& secret,
                                    std::int64_t timestamp_ms);

// {"msgtype":"text","text":{"content":"<title>\n<lines>"}} with the content cut to
// `content_limit` bytes.
std::string robot_text_message(const DigestText& text, std::size_t content_limit);

// A robot answers 200 with {"errcode":0,...} when it took the message; any other
// errcode is a refusal, reported with its errmsg.
Delivery robot_delivery(const TransferAnswer& answer);

class RobotChannel : public AlertChannel {
 public:
  enum class Kind { dingtalk, wecom };
  // `secret`: DingTalk's signing secret, empty when posts are not signed. Posts go
  // through `proxy` when it has a host.
  RobotChannel(Kind kind, Text address, Text secret, std::chrono::milliseconds time_limit,
               WebProxy proxy = {});

  Text name() const override;
  Delivery send(const Digest& digest) noexcept override;

 private:
  Kind kind_;
  Text address_;
  Text secret_;
  std::chrono::milliseconds time_limit_;
  WebProxy proxy_;
};

}  // namespace shop
