// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rank history as a CSV file: UTF-8 with a byte-order mark, one header row of
// stable column names, then one line per record, oldest first.

#include <cstdint>
#include <filesystem>

#include "web/file_store.h"
#include "web/text.h"

namespace shop {

// The largest file an import reads: ten years of a thousand rows checked every day
// are 3.65 million records of about 300 bytes, some 1.1 GB. The file is read in
// pieces, never held whole.
inline constexpr std::uintmax_t kCsvImportSizeLimit = 2048 * kMebibyte;

struct CsvResult {
  bool ok = false;
  std::int64_t records = 0;  // written by an export, added by an import
  std::int64_t skipped = 0;  // import: records already in the history
  Text problem;              // GBK, when not ok
};

// Writes every record of the history file into `csv`, replacing it atomically. A
// missing history gives a file with the header row alone. Throws nothing.
CsvResult export_history_csv(const std::filesystem::path& history,
                             const std::filesystem::path& csv);

// Adds the records of `csv` that the history does not hold yet (same time,
// marketplace, item key and keyword). Only a regular file up to the cap is read. The
// whole file is checked first: a malformed line, or a record that cannot be true
// (record_validation.h), is reported with its line number and the reason, and
// nothing is written. Throws nothing.
CsvResult import_history_csv(const std::filesystem::path& history,
                             const std::filesystem::path& csv);

}  // namespace shop
