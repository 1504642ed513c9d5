// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// [提醒] of the settings file: which rank moves are worth an alert, and the channels
// a run's digest goes to. A channel is on when its address is set and usable; a
// value that cannot be used is named in the problems and leaves its channel off.

#include <filesystem>
#include <vector>

#include "web/text.h"

namespace shop {

struct MailSettings {
  Text server;    // 邮件服务器: smtp://host[:port] or smtps://host[:port]; empty: off
  Text user;      // 邮件用户
  Text password;  // 邮件密码: never shown anywhere
  std::vector<Text> recipients;  // 收件人: one or several addresses
  Text sender;                   // 发件人; when empty, the user if it is an address
};

struct AlertSettings {
  int rank_change = 10;      // 名次变化: places the overall rank must move; 0 turns it off
  bool page_changes = true;  // 翻页
  bool fall_outs = true;     // 跌出 (and coming back)
  bool failures = true;      // 失败
  bool desktop = true;       // 桌面通知
  MailSettings mail;
  Text dingtalk_webhook;     // 钉钉机器人
  Text dingtalk_secret;      // 钉钉加签: never shown anywhere
  Text wecom_webhook;        // 企业微信机器人
  Text webhook;              // 网络钩子
  int timeout_seconds = 10;  // 超时秒: the time limit of each channel

  bool mail_on() const { return !mail.server.empty(); }
};

// Reads [提醒]; every problem found goes into `problems`.
AlertSettings read_alert_settings(const std::filesystem::path& file, std::vector<Text>& problems);

// Whether the text is an address for an HTTP POST: http:// or https://, a host, and
// no blank or control character.
bool is_web_address(const Text& text);
// Whether the text is a mail address as this tool sends to one: printable ASCII,
// one "@" between a local part and a domain, nothing that could end a header.
bool is_mail_address(const Text& text);

}  // namespace shop
