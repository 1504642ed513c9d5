// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/alert_settings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "config/setting_values.h"
#include "web/system_texts.h"

namespace shop {
namespace {

constexpr int kMostPlaces = 100'000;
constexpr int kLongestTimeoutSeconds = 120;

bool starts_with_scheme(const Text& text, std::string_view scheme) {
  if (text.size() < scheme.size()) {
    return false;
  }
  return std::equal(scheme.begin(), scheme.end(), text.begin(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

bool is_blank_or_control(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7f;
}

// The part after the scheme: a host (with an optional port and path), no blank,
// no control character and no credentials before the host.
bool is_host_part(std::string_view rest) {
  const std::string_view authority = rest.substr(0, rest.find('/'));
  return !authority.empty() && authority.front() != ':' &&
         authority.find('@') == std::string_view::npos &&
         std::none_of(rest.begin(), rest.end(), is_blank_or_control);
}

bool has_scheme_and_host(const Text& text, std::initializer_list<std::string_view> schemes) {
  for (const std::string_view scheme : schemes) {
    if (starts_with_scheme(text, scheme)) {
      return is_host_part(std::string_view(text).substr(scheme.size()));
    }
  }
  return false;
}

bool is_mail_server(const Text& text) {
  return has_scheme_and_host(text, {"smtp://", "smtps://"});
}

// 是 or 否; anything else is reported and the default kept.
void read_yes_no(SectionReader& reader, const char* key, bool& field) {
  const Text text = reader.value(key);
  if (text.empty()) {
    return;
  }
  if (text == kYesText || text == kNoText) {
    field = text == kYesText;
  } else {
    reader.report(key, kYesOrNo);
  }
}

// A web address for a POST as written; a value that is not one is reported and
// gives empty: the channel stays off.
Text usable_web_address(SectionReader& reader, const char* key, const Text& text) {
  if (text.empty() || is_web_address(text)) {
    return text;
  }
  reader.report(key, kNotWebAddress);
  return {};
}

Text read_web_address(SectionReader& reader, const char* key) {
  return usable_web_address(reader, key, reader.value(key));
}

// One line of text that is never shown: a line break is reported and gives empty.
Text usable_secret(SectionReader& reader, const char* key, const Text& text) {
  if (has_line_break(text)) {
    reader.report(key, kLineBreakInValue);
    return {};
  }
  return text;
}

// The robot is off when its signing secret is set but cannot be used: its posts
// would go out unsigned and be refused.
void read_dingtalk(SectionReader& reader, AlertSettings& alerts) {
  const Text address = reader.value(kDingTalkKey);
  const Text secret = reader.value(kDingTalkSecretKey);
  alerts.dingtalk_webhook = usable_web_address(reader, kDingTalkKey, address);
  alerts.dingtalk_secret = usable_secret(reader, kDingTalkSecretKey, secret);
  if (alerts.dingtalk_secret.empty() && !secret.empty()) {
    alerts.dingtalk_webhook.clear();
  } else if (!secret.empty() && address.empty()) {
    reader.report(kDingTalkSecretKey, kNeedsDingTalk);
  }
}

std::vector<Text> split_addresses(Text text) {
  text = replace_text(replace_text(text, kFullWidthComma, ","), kFullWidthSemicolon, ",");
  std::vector<Text> addresses;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find_first_of(",; \t", start), text.size());
    if (end > start) {
      addresses.push_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return addresses;
}

// The mail channel is on only when all of it is usable: a server, at least one
// recipient, and a sender.
MailSettings read_mail(SectionReader& reader) {
  MailSettings mail;
  const Text server = reader.value(kMailServerKey);
  read_header_value(reader, kMailUserKey, mail.user);
  const Text password = reader.value(kMailPasswordKey);
  mail.password = usable_secret(reader, kMailPasswordKey, password);
  const Text recipients = reader.value(kMailToKey);
  mail.recipients = split_addresses(recipients);
  read_header_value(reader, kMailFromKey, mail.sender);
  if (server.empty()) {
    return {};
  }
  bool usable = mail.password == password;
  if (!is_mail_server(server)) {
    reader.report(kMailServerKey, kNotMailServer);
    usable = false;
  }
  if (!std::all_of(mail.recipients.begin(), mail.recipients.end(), is_mail_address)) {
    reader.report(kMailToKey, kNotMailAddresses);
    usable = false;
  } else if (mail.recipients.empty()) {
    reader.report(kMailServerKey, kMailNeedsRecipients);
    usable = false;
  }
  if (mail.sender.empty() && is_mail_address(mail.user)) {
    mail.sender = mail.user;
  }
  if (!mail.sender.empty() && !is_mail_address(mail.sender)) {
    reader.report(kMailFromKey, kNotMailAddresses);
    usable = false;
  } else if (mail.sender.empty()) {
    reader.report(kMailServerKey, kMailNeedsSender);
    usable = false;
  }
  if (!usable) {
    return {};
  }
  mail.server = server;
  return mail;
}

}  // namespace

bool is_web_address(const Text& text) {
  return has_scheme_and_host(text, {"http://", "https://"});
}

bool is_mail_address(const Text& text) {
  const size_t at = text.find('@');
  if (at == 0 || at == Text::npos || at + 1 >= text.size() ||
      text.find('@', at + 1) != Text::npos) {
    return false;
  }
  constexpr std::string_view kNeverInAddress = "<>()[]\\,;:\"";
  return std::all_of(text.begin(), text.end(), [&](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f && kNeverInAddress.find(c) == std::string_view::npos;
  });
}

AlertSettings read_alert_settings(const std::filesystem::path& file, std::vector<Text>& problems) {
  SectionReader reader(file, kAlertSection, problems);
  AlertSettings alerts;
  read_number(reader, kRankChangeKey, 0, kMostPlaces, alerts.rank_change);
  read_yes_no(reader, kPageChangeKey, alerts.page_changes);
  read_yes_no(reader, kFallOutKey, alerts.fall_outs);
  read_yes_no(reader, kFailureKey, alerts.failures);
  read_yes_no(reader, kDesktopKey, alerts.desktop);
  read_number(reader, kAlertTimeoutKey, 1, kLongestTimeoutSeconds, alerts.timeout_seconds);
  alerts.mail = read_mail(reader);

  read_dingtalk(reader, alerts);
  alerts.wecom_webhook = read_web_address(reader, kWeComKey);
  alerts.webhook = read_web_address(reader, kWebhookKey);
  return alerts;
}

}  // namespace shop
