// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the values of one section of the settings file are read: an absent or empty
// key keeps its default without a word; a value that cannot be used is named by its
// section and key (never by its value) and its default kept.

#include <filesystem>
#include <optional>
#include <vector>

#include "web/system_texts.h"
#include "web/text.h"

namespace shop {

Text decimal(long value);

class SectionReader {
 public:
  SectionReader(const std::filesystem::path& file, const char* section, std::vector<Text>& problems)
      : file_(file), section_(section), problems_(problems) {}

  // The value as written, or empty when absent, empty, or cut at the length limit
  // of a value (reported).
  Text value(const char* key);
  void report(const char* key, const Text& reason);

 private:
  const std::filesystem::path& file_;
  Text section_;
  std::vector<Text>& problems_;
};

// Decimal digits only, no sign, no more than nine of them.
std::optional<long> whole_number(const Text& text);

template <typename Number>
void read_number(SectionReader& reader, const char* key, long lowest, long highest, Number& field) {
  const Text text = reader.value(key);
  if (text.empty()) {
    return;
  }
  const std::optional<long> number = whole_number(text);
  if (!number || *number < lowest || *number > highest) {
    reader.report(key, kRangeFrom + decimal(lowest) + kRangeTo + decimal(highest) + kRangeEnd);
    return;
  }
  field = static_cast<Number>(*number);
}

// Whether the text holds a line break or a zero byte.
bool has_line_break(const Text& text);

// A value that goes into a request header: one line of text.
void read_header_value(SectionReader& reader, const char* key, Text& field);

}  // namespace shop
