// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a list was last checked, read from the rank history, for the line on the
// ranking pages ("上次检测: 今天 07:03 (自动), 12行, 1行查询失败"), so that a seller sees
// at a glance whether the morning's scheduled run happened.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/check_record.h"
#include "web/text.h"

namespace shop {

struct LastRun {
  std::string start_time;  // the record time of its first row
  int rows = 0;
  int failed_rows = 0;
  CheckOrigin origin = CheckOrigin::unknown;
};

// Records of one run are consecutive; a gap longer than this between two rows, a row
// checked a second time, or a row started elsewhere starts another run.
inline constexpr std::time_t kLongestGapInRunSeconds = 30 * 60;

// The last run among one marketplace's records (oldest first), if any.
std::optional<LastRun> last_run(const std::vector<CheckRecord>& records);

// The line shown for it, in GBK: the day as 今天, 昨天 or the date (with the year
// when it is not this one), in local time against `now`; (自动) for a run of the command line, (手动) for one of the window.
Text last_check_text(const std::optional<LastRun>& run, std::time_t now);

// The line for a marketplace ("paipai", "taobao") from the history file; a missing or
// unreadable history has no last run.
Text last_check_text(const std::filesystem::path& history, std::string_view marketplace,
                     std::time_t now);

}  // namespace shop
