// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/json_text.h"

#include <cstdio>

namespace shop {
namespace {

std::string unicode_escape(unsigned code) {
  char escaped[7];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
  return escaped;
}

}  // namespace

std::string json_string(std::string_view utf8) {
  // U+2028 and U+2029 are each three bytes long in UTF-8, so they are matched as byte sequences at
  // the current position rather than as single bytes.
  constexpr std::string_view kLineSeparator = "\u2028";
  constexpr std::string_view kParagraphSeparator = "\u2029";
  std::string json = "\"";
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(utf8[i]);
    const std::string_view rest = utf8.substr(i);
    if (rest.starts_with(kLineSeparator) || rest.starts_with(kParagraphSeparator)) {
      json += unicode_escape(rest.starts_with(kLineSeparator) ? 0x2028 : 0x2029);
      // Skips the last two bytes of the three-byte separator; the loop's own ++i passes the first
      // one.
      i += 2;
    } else if (byte == '"' || byte == '\\') {
      json += '\\';
      json += static_cast<char>(byte);
    } else if (byte == '\n') {
      json += "\\n";
    } else if (byte == '\r') {
      json += "\\r";
    } else if (byte == '\t') {
      json += "\\t";
    } else if (byte < 0x20 || byte == 0x7f || byte == '<' || byte == '>' || byte == '&') {
      json += unicode_escape(byte);
    } else {
      json += static_cast<char>(byte);
    }
  }
  return json + "\"";
}

}  // namespace shop
