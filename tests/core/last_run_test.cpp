// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/last_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/core/temp_dir.h"

namespace shop {
namespace {

using testing::gbk;

// Builds a paipai record whose address comes from the keyword, so the same keyword stands for the
// same row checked again. Other fields keep their defaults.
CheckRecord record(const std::string& time, const std::string& keyword,
                   CheckOutcome outcome = CheckOutcome::found,
                   CheckOrigin origin = CheckOrigin::unknown) {
  CheckRecord r;
  r.origin = origin;
  r.time = time;
  r.marketplace = "paipai";
  r.keyword = keyword;
  r.item_address = "http://a/" + keyword;
  r.outcome = outcome;
  return r;
}

// The last run is the newest stretch of rows without a long gap, without a row
// checked twice and started in one place; its line says where, and counts its rows
// and its failed rows.
TEST(LastRun, TheNewestRunOfRows) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // "now" is fixed, and TZ is UTC above, so the today, yesterday and year wording of each expected
  // line depends only on the record times.
  const std::time_t now = 1797235200;  // 2026-12-14T08:00:00Z
  constexpr CheckOutcome kFound = CheckOutcome::found;
  constexpr CheckOrigin kWindow = CheckOrigin::window;
  constexpr CheckOrigin kCommand = CheckOrigin::command_line;
  // Each case holds a name for the trace, records in time order, and the expected line before GBK
  // encoding.
  const struct {
    const char* name;
    std::vector<CheckRecord> records;
    const char* line;
  } cases[] = {
      {"none", {}, "上次检测: 无"},
      {"one run this morning",
       {record("2026-12-14T07:03:10.000Z", "a"),
        record("2026-12-14T07:03:40.000Z", "b", CheckOutcome::failed),
        record("2026-12-14T07:04:00.000Z", "c", CheckOutcome::not_within)},
       "上次检测: 今天 07:03, 3行, 1行查询失败"},
      {"yesterday's run after an older one",
       {record("2026-12-12T07:00:00.000Z", "a"), record("2026-12-13T07:01:00.000Z", "a"),
        record("2026-12-13T07:02:00.000Z", "b")},
       "上次检测: 昨天 07:01, 2行"},
      {"two runs close together: the second starts at the repeated row",
       {record("2026-12-10T07:00:00.000Z", "a"), record("2026-12-10T07:01:00.000Z", "b"),
        record("2026-12-10T07:02:00.000Z", "a"), record("2026-12-10T07:03:00.000Z", "b")},
       "上次检测: 12-10 07:02, 2行"},
      {"a run of another year",
       {record("2025-12-31T23:59:00.000Z", "a", kFound, kCommand)},
       "上次检测: 2025-12-31 23:59 (自动), 1行"},
      {"a long gap ends the run",
       {record("2026-12-14T05:00:00.000Z", "a"), record("2026-12-14T06:00:00.000Z", "b")},
       "上次检测: 今天 06:00, 1行"},
      {"a scheduled run",
       {record("2026-12-14T07:03:10.000Z", "a", kFound, kCommand),
        record("2026-12-14T07:03:40.000Z", "b", CheckOutcome::failed, kCommand)},
       "上次检测: 今天 07:03 (自动), 2行, 1行查询失败"},
      {"a window's run of other rows right after a scheduled one",
       {record("2026-12-14T07:03:10.000Z", "a", kFound, kCommand),
        record("2026-12-14T07:05:00.000Z", "b", kFound, kWindow)},
       "上次检测: 今天 07:05 (手动), 1行"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // last_check_text returns GBK text, so the UTF-8 expectation is converted before comparing.
    EXPECT_EQ(last_check_text(last_run(c.records), now), gbk(c.line));
  }
}

// A missing history file, or one that is no history, has no last run and stays as it was.
TEST(LastRun, AHistoryThatCannotBeReadHasNoLastRun) {
  // The file-based overload gets a missing path and then a file that is not a database. Both give
  // the "none" line, and neither file is created or changed.
  testing::TempDir directory;
  EXPECT_EQ(last_check_text(directory.file("none.db"), "paipai", 0), gbk("上次检测: 无"));
  EXPECT_FALSE(std::filesystem::exists(directory.file("none.db")));
  testing::write_file(directory.file("bad.db"), "not a database");
  EXPECT_EQ(last_check_text(directory.file("bad.db"), "paipai", 0), gbk("上次检测: 无"));
  EXPECT_EQ(testing::read_file(directory.file("bad.db")), "not a database");
}

}  // namespace
}  // namespace shop
