// SPDX-License-Identifier: GPL-3.0-or-later
// The rank history with 100,000 records: recording one more row's outcome as a
// run does, and the CSV export and import of all of them.
#include <cstdio>
#include <filesystem>

#include "gui/bench_timing.h"
#include "history/history_csv.h"
#include "history/history_recorder.h"
#include "history/history_store.h"
#include "support/core/history_records.h"
#include "support/core/temp_dir.h"

using namespace shop;

namespace {

constexpr int kRecords = 100000;

// 100,000 records: 100 items checked daily for 1,000 days.
void fill_history(const std::filesystem::path& file) {
  // All 100,000 adds happen inside one in_transaction call rather than one call per add.
  auto store = HistoryStore::open(file);
  store->in_transaction([&] {
    for (int i = 0; i < kRecords; ++i) {
      const std::string item = "item-" + std::to_string(i % 100);
      const int day = i / 100;
      // Each record's outcome is chosen from its index: i = 19 is not within (19 % 10 == 9), i = 3
      // has failed (3 % 25 == 3) for item-3 on day 0, and i = 0 is found at place 0 % 397 + 1 = 1.
      // The % 10 rule wins where both match.
      store->add(i % 10 == 9   ? testing::not_within_record(day, item)
                 : i % 25 == 3 ? testing::failed_record(day, item)
                               : testing::found_record(day, i % 397 + 1, item));
    }
    return true;
  });
}

}  // namespace

int main() {
  testing::TempDir dir;
  const auto history = dir.file("h.db");
  fill_history(history);

  bool met = true;
  {
    // The recorder lives only inside this block, so it is destroyed before the export reads the
    // file.
    HistoryRecorder recorder(history, [](const Text& message) {
      std::printf("history problem: %s\n", message.c_str());
    });
    int n = 0;
    FinishedRow row;
    row.marketplace = kTaobaoName;
    row.item_address = "http://item.taobao.com/item.htm?id=1";
    row.item_key = "1";
    row.page_count = 10;
    row.outcome = CheckOutcome::found;
    row.page = 2;
    row.place = 7;
    row.result_text = "2";
    // Setup gives each of the 401 runs a new keyword, k0, k1 and so on. Every record call
    // therefore adds the outcome of a different row rather than repeating the last one.
    const double record = bench::median_ms(
        401, [&] { row.keyword = "k" + std::to_string(n++); }, [&] { recorder.record(row); });
    // The target is 1 ms per record, with 100,000 records already stored.
    met &= bench::report_ms("record a row's outcome with 100000 records", record, 1);
  }

  const auto csv = dir.file("all.csv");
  const double exported = bench::median_ms(
      3, [] {}, [&] { export_history_csv(history, csv); });
  met &= bench::report_ms("export 100000 records", exported, 1000);

  // Each import writes a fresh database, imported-0.db, imported-1.db and so on, so no run imports
  // into a file an earlier run filled.
  int run = 0;
  std::filesystem::path target;
  CsvResult imported_result;
  const double imported = bench::median_ms(
      3, [&] { target = dir.file("imported-" + std::to_string(run++) + ".db"); },
      [&] { imported_result = import_history_csv(target, csv); });
  // Only the last run's result is checked: fewer than 100,000 records means the import dropped
  // some of the exported ones.
  if (imported_result.records < kRecords) {
    std::printf("import added %lld records\n", static_cast<long long>(imported_result.records));
    return 1;
  }
  met &= bench::report_ms("import 100000 records", imported, 3000);
  return met ? 0 : 1;
}
