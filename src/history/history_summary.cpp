// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_summary.h"

#include <algorithm>

#include "ranking/failure_texts.h"
#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// The marks are converted from GBK once, when the program starts, so every change text is UTF-8
// like the result texts beside it.
const std::string kUp = gbk_to_utf8(kHistoryUpMark);
const std::string kDown = gbk_to_utf8(kHistoryDownMark);
const std::string kSame = gbk_to_utf8(kHistorySameMark);

std::string change_between(const CheckRecord& before, const CheckRecord& now) {
  const bool was_found = before.rank.has_value();
  const bool is_found = now.rank.has_value();
  if (was_found && is_found) {
    // A smaller rank is a higher place, so the difference is taken as before minus now: before 12
    // and now 5 give 7, which is up 7; before 5 and now 12 give -7, shown as down 7.
    const std::int64_t climbed = *before.rank - *now.rank;
    if (climbed == 0) {
      return kSame;
    }
    return climbed > 0 ? kUp + std::to_string(climbed) : kDown + std::to_string(-climbed);
  }
  // Exactly one of the two was found: entering the ranks is an arrow up and leaving them an arrow
  // down, with no number because there is no place to count from.
  if (was_found != is_found) {
    return is_found ? kUp : kDown;
  }
  return kSame;
}

}  // namespace

// Returns one text per check, in the same order as the input.
std::vector<std::string> change_texts(const std::vector<CheckRecord>& checks) {
  std::vector<std::string> changes;
  const CheckRecord* previous = nullptr;
  for (const CheckRecord& check : checks) {
    // A failed check gets the held mark and does not become the previous check, so found 10,
    // failed, found 8 gives held, held, up 2.
    if (check.outcome == CheckOutcome::failed) {
      changes.push_back(kSame);
      continue;
    }
    // The first check that did not fail has nothing to compare with.
    changes.push_back(previous == nullptr ? kSame : change_between(*previous, check));
    previous = &check;
  }
  return changes;
}

std::string result_with_reason(const CheckRecord& check) {
  const std::optional<FailureReason> reason = failure_from_name(check.failure);
  const Text why = reason ? failure_reason_text(*reason) : Text();
  // The reason text is GBK and is converted before it is joined to the UTF-8 result; an unknown
  // failure name adds nothing.
  return why.empty() ? check.result_text : check.result_text + " (" + gbk_to_utf8(why) + ")";
}

std::optional<CheckRecord> best_check(const std::vector<CheckRecord>& checks) {
  const CheckRecord* best = nullptr;
  for (const CheckRecord& check : checks) {
    // Checks without a rank are skipped; the strict comparison keeps the earliest of equal ranks.
    if (check.rank && (best == nullptr || *check.rank < *best->rank)) {
      best = &check;
    }
  }
  return best == nullptr ? std::nullopt : std::optional<CheckRecord>(*best);
}

std::int64_t not_within_rank(const std::vector<CheckRecord>& checks) {
  // Starting at 1 makes an empty list give 2.
  std::int64_t deepest = 1;
  for (const CheckRecord& check : checks) {
    // Pages times items per page is the deepest place a check could reach: 3 pages of 40 give 120,
    // so the chart's rank is 121 unless a found rank lies deeper.
    deepest = std::max(deepest, check.page_count * check.items_per_page);
    if (check.rank) {
      deepest = std::max(deepest, *check.rank);
    }
  }
  return deepest + 1;
}

std::int64_t largest_page_count(const std::vector<CheckRecord>& checks) {
  // An empty list gives 0.
  std::int64_t largest = 0;
  for (const CheckRecord& check : checks) {
    largest = std::max(largest, check.page_count);
  }
  return largest;
}

}  // namespace shop
