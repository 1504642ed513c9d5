// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/setting_values.h"

#include <string>
#include <string_view>

#include "config/private_profile.h"

namespace shop {

Text decimal(long value) {
  return std::to_string(value);
}

Text SectionReader::value(const char* key) {
  Text value = read_profile_string(file_, section_, key, "");
  // read_profile_string cuts a value at 10239 bytes, so a value of that length may have been cut
  // and is refused; the most the report allows is 10238.
  if (value.size() >= kProfileValueLimit) {
    report(key, kValueTooLongFrom + decimal(kProfileValueLimit - 1) + kValueTooLongEnd);
    return {};
  }
  return value;
}

void SectionReader::report(const char* key, const Text& reason) {
  problems_.push_back("[" + section_ + "] " + key + kProblemKeySeparator + reason);
}

std::optional<long> whole_number(const Text& text) {
  // Nine digits at most keep the value within 999999999, which fits a 32-bit long, so std::stol
  // can neither overflow nor throw here.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != Text::npos) {
    return std::nullopt;
  }
  return std::stol(text);
}

bool has_line_break(const Text& text) {
  // The explicit length 3 takes in the zero byte, which a plain literal would end before.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != Text::npos;
}

void read_header_value(SectionReader& reader, const char* key, Text& field) {
  const Text text = reader.value(key);
  if (has_line_break(text)) {
    reader.report(key, kLineBreakInValue);
    return;
  }
  if (!text.empty()) {
    field = text;
  }
}

}  // namespace shop
