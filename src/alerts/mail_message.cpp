// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/mail_message.h"

#include "alerts/base64.h"
#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// 75 characters less "=?UTF-8?B?" and "?=" leave 63 for Base64: 45 bytes of text.
constexpr std::size_t kBytesPerEncodedWord = 45;
// Base64 body lines are 76 characters long, the MIME limit for encoded lines.
constexpr std::size_t kBase64LineLength = 76;

// UTF-8 continuation bytes have the form 10xxxxxx and never start a character.
bool continues_character(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string base64_lines(std::string_view bytes) {
  const std::string text = base64(bytes);
  std::string lines;
  // Splits the Base64 text into 76-character lines, each ending in CR LF. Empty input gives an
  // empty string.
  for (std::size_t start = 0; start < text.size(); start += kBase64LineLength) {
    lines += text.substr(start, kBase64LineLength) + "\r\n";
  }
  return lines;
}

std::string address_list(const std::vector<Text>& addresses) {
  std::string list;
  for (const Text& address : addresses) {
    // Addresses are joined with ", " and are not encoded.
    list += (list.empty() ? "" : ", ") + address;
  }
  return list;
}

std::string crlf_lines(const std::string& text) {
  std::string lines;
  for (const char c : text) {
    // Each LF becomes CR LF, and one more CR LF ends the text.
    lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return lines + "\r\n";
}

}  // namespace

std::string encoded_header_text(std::string_view utf8) {
  std::string words;
  std::size_t start = 0;
  while (start < utf8.size()) {
    // Takes up to 45 bytes, then moves the end back while the byte at it is a continuation byte,
    // so no character is split between words. Example: 44 ASCII bytes followed by a three-byte
    // character give end 45 on its second byte, which backs off to 44.
    std::size_t end = std::min(start + kBytesPerEncodedWord, utf8.size());
    // The end never backs off below start + 1, so each word holds at least one byte and the loop
    // always moves on.
    while (end > start + 1 && end < utf8.size() && continues_character(utf8[end])) {
      --end;
    }
    // Every word after the first starts a continuation line: CR LF followed by a space folds the
    // header.
    words += (words.empty() ? "" : "\r\n ") + std::string("=?UTF-8?B?") +
             base64(utf8.substr(start, end - start)) + "?=";
    start = end;
  }
  return words;
}

std::string mail_date(std::time_t when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  // The fields are in UTC, and the day and month names come from fixed tables, so the date does
  // not depend on the locale.
  gmtime_r(&when, &utc);
  char date[64];
  std::snprintf(date, sizeof date, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday],
                utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return date;
}

std::string mail_message(const MailEnvelope& envelope, const DigestText& text,
                         std::size_t body_limit) {
  // The lines are fitted to body_limit before the CR LF conversion and Base64, so the limit bounds
  // the plain text, not the encoded body.
  const std::string body = fitted_lines(text.lines, body_limit);
  // The sender's display name is converted from GBK to UTF-8 before encoding. The title is encoded
  // as it is.
  return "Date: " + mail_date(envelope.when) + "\r\n" +
         "From: " + encoded_header_text(gbk_to_utf8(kMailSenderName)) + " <" + envelope.sender +
         ">\r\n" + "To: " + address_list(envelope.recipients) + "\r\n" +
         "Subject: " + encoded_header_text(text.title) + "\r\n" + "Message-ID: <" +
         envelope.message_id + ">\r\n" + "MIME-Version: 1.0\r\n" +
         "Content-Type: text/plain; charset=UTF-8\r\n" + "Content-Transfer-Encoding: base64\r\n" +
         "\r\n" + base64_lines(crlf_lines(body));
}

}  // namespace shop
