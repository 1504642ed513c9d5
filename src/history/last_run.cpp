// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/last_run.h"

#include <cstdio>
#include <set>
#include <utility>

#include "history/history_store.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// Seconds since the epoch of a record time "2026-12-11T13:40:05.123Z".
std::optional<std::time_t> record_seconds(const std::string& time) {
  // Only the date and the clock to the second are read; the milliseconds and the Z are ignored.
  std::tm utc{};
  if (std::sscanf(time.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                  &utc.tm_hour, &utc.tm_min, &utc.tm_sec) != 6) {
    return std::nullopt;
  }
  // std::tm counts years from 1900 and months from 0.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  // timegm reads the fields as UTC, as the record times are written; mktime would take them as
  // local time.
  return timegm(&utc);
}

std::tm local_time(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

bool same_day(const std::tm& a, const std::tm& b) {
  // The year with the day of the year names one calendar day; the month is not needed.
  return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

Text day_and_time(std::time_t when, std::time_t now) {
  const std::tm local = local_time(when);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour, local.tm_min);
  if (same_day(local, local_time(now))) {
    return kLastCheckToday + Text(clock);
  }
  // One day is 24 hours before now; at 00:30 that falls on the previous calendar day, which is
  // yesterday.
  if (same_day(local, local_time(now - 24 * 60 * 60))) {
    return kLastCheckYesterday + Text(clock);
  }
  // The year only when it is not this one: the line has little room.
  char date[32];
  // The same year gives "12-11 13:40"; another year gives "2025-12-11 13:40".
  if (local.tm_year == local_time(now).tm_year) {
    std::snprintf(date, sizeof date, "%02d-%02d ", local.tm_mon + 1, local.tm_mday);
  } else {
    std::snprintf(date, sizeof date, "%04d-%02d-%02d ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
  }
  return date + Text(clock);
}

Text origin_text(CheckOrigin origin) {
  switch (origin) {
    case CheckOrigin::command_line:
      return kLastCheckAutomatic;
    case CheckOrigin::window:
      return kLastCheckByHand;
    case CheckOrigin::unknown:
      break;
  }
  return Text();
}

}  // namespace

// Walks back from the newest record and stops at the first record that starts another run.
std::optional<LastRun> last_run(const std::vector<CheckRecord>& records) {
  if (records.empty()) {
    return std::nullopt;
  }
  LastRun run;
  // The run takes the origin of the newest record, so an older record of another origin ends the
  // run.
  run.origin = records.back().origin;
  // Pairs of keyword and item address already counted; a pair that comes again was checked in an
  // earlier run.
  std::set<std::pair<std::string, std::string>> rows_seen;
  std::optional<std::time_t> later;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    const std::optional<std::time_t> seconds = record_seconds(record->time);
    // The gap is measured from the next newer record; when either time cannot be read, the gap
    // does not end the run.
    const bool far_apart = later && seconds && *later - *seconds > kLongestGapInRunSeconds;
    if (far_apart || record->origin != run.origin ||
        !rows_seen.emplace(record->keyword, record->item_address).second) {
      break;
    }
    later = seconds;
    // Each record kept overwrites this, so it ends as the time of the oldest record of the run,
    // its first row.
    run.start_time = record->time;
    ++run.rows;
    run.failed_rows += record->outcome == CheckOutcome::failed ? 1 : 0;
  }
  return run;
}

Text last_check_text(const std::optional<LastRun>& run, std::time_t now) {
  // A start time that cannot be read gives the same line as no run at all.
  const std::optional<std::time_t> start = run ? record_seconds(run->start_time) : std::nullopt;
  if (!start) {
    return kLastCheckNone;
  }
  Text text = kLastCheckPrefix + day_and_time(*start, now) + origin_text(run->origin) + ", " +
              std::to_string(run->rows) + kLastCheckRowsSuffix;
  // The failed count is added only when some row failed.
  if (run->failed_rows > 0) {
    text += ", " + std::to_string(run->failed_rows) + kLastCheckFailedSuffix;
  }
  return text;
}

Text last_check_text(const std::filesystem::path& history, std::string_view marketplace,
                     std::time_t now) {
  std::optional<LastRun> run;
  try {
    // A null store leaves the run empty, and the line then says there was no last check.
    if (const std::unique_ptr<HistoryStore> store = HistoryStore::open_existing(history)) {
      // Only the marketplace is used to filter; the other two filter values are left empty.
      run = last_run(store->records({std::string(marketplace), std::nullopt, std::nullopt}));
    }
  } catch (...) {
    // Told elsewhere; the line then shows no last run.
  }
  return last_check_text(run, now);
}

}  // namespace shop
