// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_file.h"

#include <limits>
#include <string_view>

namespace shop {
namespace {

// The first fields of a line, each cut at "≤≌≥".
TrackedItem parse_row(std::string_view line) {
  // Cells start empty, so a line with fewer than six fields leaves the rest empty.
  TrackedItem row;
  const std::string_view separator = kColumnSeparator;
  size_t from = 0;
  // At most six cells are filled; anything after the sixth separator is dropped.
  for (Text& cell : row) {
    if (from >= line.size()) {
      break;
    }
    const size_t end = find_at_character(line, separator, from);
    // With no separator left, the rest of the line is the last cell.
    cell = line.substr(from, end == std::string_view::npos ? line.npos : end - from);
    if (end == std::string_view::npos) {
      break;
    }
    from = end + separator.size();
  }
  return row;
}

}  // namespace

std::optional<std::vector<TrackedItem>> parse_list_text(const Text& file_bytes, size_t max_rows) {
  std::string_view text(file_bytes);
  // find gives npos when there is no zero byte, and substr then keeps the whole text.
  text = text.substr(0, text.find('\0'));
  if (ends_inside_character(text)) {
    text.remove_suffix(1);
  }
  std::vector<TrackedItem> rows;
  size_t from = 0;
  while (from < text.size()) {
    // Checked before each row is added, so exactly max_rows rows pass: with a cap of 2, three
    // lines give nothing.
    if (rows.size() == max_rows) {
      return std::nullopt;
    }
    const size_t end = find_at_character(text, kLineSeparator, from);
    // A last line without CR LF still counts as a row; a text ending in CR LF ends the loop and
    // adds no empty row.
    if (end == std::string_view::npos) {
      rows.push_back(parse_row(text.substr(from)));
      break;
    }
    rows.push_back(parse_row(text.substr(from, end - from)));
    from = end + kLineSeparator.size();
  }
  return rows;
}

std::vector<TrackedItem> parse_list_text(const Text& file_bytes) {
  // With the largest size_t as the cap, the row count never reaches it, so the optional always
  // holds rows.
  return *parse_list_text(file_bytes, std::numeric_limits<size_t>::max());
}

Text format_list_text(const std::vector<TrackedItem>& rows) {
  Text text;
  for (const TrackedItem& row : rows) {
    for (const Text& cell : row) {
      text += cell;
      // Every cell, the last one too, is followed by the separator, and every line ends with CR
      // LF; no rows give an empty text.
      text += kColumnSeparator;
    }
    text += kLineSeparator;
  }
  return text;
}

ListFileRead read_list_file(const std::filesystem::path& path) {
  ListFileRead result;
  try {
    // The problem is recorded as it is, and the rows are parsed from whatever bytes were read.
    FileBytes file = read_regular_file(path, kListFileSizeLimit);
    result.file_problem = file.problem;
    if (auto rows = parse_list_text(file.bytes, kListRowLimit)) {
      result.rows = std::move(*rows);
    } else {
      result.too_many_rows = true;
    }
  } catch (const std::bad_alloc&) {
    result.file_problem = FileProblem::unreadable;
    result.rows.clear();
  }
  return result;
}

}  // namespace shop
