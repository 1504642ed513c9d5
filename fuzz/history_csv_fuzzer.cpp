// SPDX-License-Identifier: GPL-3.0-or-later
// The rank-history CSV import: any text is either refused, naming a line, with no
// record taken, or gives records that can be true; the pieces the text arrives in
// change nothing; and what is accepted exports and imports back to the same records.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "history/history_csv_text.h"
#include "history/record_validation.h"
#include "web/system_texts.h"

namespace {

shop::ParsedHistoryCsv parse_in_two_pieces(const std::string& text, std::size_t split) {
  shop::ParsedHistoryCsv parsed;
  shop::HistoryCsvReader reader(
      [&](const shop::CheckRecord& record) { parsed.records.push_back(record); });
  parsed.ok = reader.feed(std::string_view(text).substr(0, split)) &&
              reader.feed(std::string_view(text).substr(split)) && reader.finish();
  parsed.problem = reader.problem();
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t split = input.ConsumeIntegral<std::uint16_t>();
  const std::string text = input.ConsumeRemainingBytesAsString();

  const shop::ParsedHistoryCsv parsed = shop::parse_history_csv(text);
  const shop::ParsedHistoryCsv pieces = parse_in_two_pieces(text, std::min(split, text.size()));
  FUZZ_CHECK(pieces.ok == parsed.ok);
  FUZZ_CHECK(pieces.problem == parsed.problem);
  if (!parsed.ok) {
    FUZZ_CHECK(parsed.records.empty());
    FUZZ_CHECK(parsed.problem.rfind(shop::kCsvLineWord, 0) == 0);
    return 0;
  }
  FUZZ_CHECK(pieces.records == parsed.records);
  for (const shop::CheckRecord& record : parsed.records) {
    FUZZ_CHECK(!shop::record_fault(record));
  }
  const shop::ParsedHistoryCsv again =
      shop::parse_history_csv(shop::history_csv_text(parsed.records));
  FUZZ_CHECK(again.ok);
  FUZZ_CHECK(again.records == parsed.records);
  return 0;
}
