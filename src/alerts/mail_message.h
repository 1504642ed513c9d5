// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The digest as an Internet mail: UTF-8 subject and sender name as RFC 2047
// encoded words, a Base64 text/plain body, lines ending in CR LF.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/digest.h"
#include "web/text.h"

namespace shop {

// The text as "=?UTF-8?B?...?=" words of at most 75 characters each, whole
// characters in each, folded onto continuation lines.
std::string encoded_header_text(std::string_view utf8);

// The date in the form mail headers use: "Sat, 12 Dec 2026 08:00:05 +0000".
std::string mail_date(std::time_t when);

struct MailEnvelope {
  Text sender;
  std::vector<Text> recipients;
  std::time_t when = 0;
  std::string message_id;  // without the angle brackets
};

// Headers and body of the mail, the body cut to `body_limit` bytes.
std::string mail_message(const MailEnvelope& envelope, const DigestText& text,
                         std::size_t body_limit);

}  // namespace shop
