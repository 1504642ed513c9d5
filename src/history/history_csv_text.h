// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a rank-history CSV file: UTF-8 with a byte-order mark, one header row of
// stable column names, then one line per record. Reading it takes the text in
// pieces, so a file of any length passes through a bounded amount of memory, and
// takes a record only when it can be true (record_validation.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/check_record.h"
#include "web/text.h"

namespace shop {

// A record line, all its fields together, is at most this long.
inline constexpr std::size_t kCsvRecordByteLimit = std::size_t{1} << 20;
// Fields of a line (the header's included): more is no history file.
inline constexpr std::size_t kCsvMostFields = 64;

// The byte-order mark and the header row.
std::string history_csv_head();
// Appends the record as one line (CR LF at its end).
void append_history_csv_line(std::string& out, const CheckRecord& record);
// The head and a line per record.
std::string history_csv_text(const std::vector<CheckRecord>& records);

// Reads the text piece by piece and hands each record on as soon as it is complete
// and checked. The first malformed or impossible record stops the reading: its line
// number and the reason are in problem().
class HistoryCsvReader {
 public:
  explicit HistoryCsvReader(std::function<void(const CheckRecord&)> use);
  ~HistoryCsvReader();
  HistoryCsvReader(const HistoryCsvReader&) = delete;
  HistoryCsvReader& operator=(const HistoryCsvReader&) = delete;

  // False once a problem was found (later pieces are ignored).
  bool feed(std::string_view piece);
  // After the last piece: false when the text ends inside a record or has no header.
  bool finish();
  // GBK: "第N行：" and the reason.
  const Text& problem() const;

 private:
  class Parser;
  std::unique_ptr<Parser> parser_;
};

struct ParsedHistoryCsv {
  bool ok = false;
  std::vector<CheckRecord> records;
  Text problem;
};
// The records of a whole text, or the problem that stopped the reading.
ParsedHistoryCsv parse_history_csv(std::string_view text);

}  // namespace shop
