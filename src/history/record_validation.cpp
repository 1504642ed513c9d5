// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/record_validation.h"

#include "web/system_texts.h"

namespace shop {
namespace {

// Reads `count` characters from `at` as a decimal number; the caller must have checked that they
// are digits.
int digits_at(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool is_leap_year(int year) {
  // The Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` must be from 1 to 12, since it indexes the table.
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

std::optional<RecordFault> out_of_range(std::string_view field) {
  return RecordFault{field, kRecordOutOfRange};
}

}  // namespace

bool is_record_time(std::string_view text) {
  // 'd' stands for any digit; every other character must match exactly, which fixes the length at
  // 24.
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (text.size() != kShape.size()) {
    return false;
  }
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) {
      return false;
    }
  }
  // The year, month and day sit at offsets 0, 5 and 8, the hour, minute and second at 11, 14 and
  // 17; the milliseconds need only be digits.
  const int year = digits_at(text, 0, 4);
  const int month = digits_at(text, 5, 2);
  const int day = digits_at(text, 8, 2);
  // 2025-02-29 fails because 2025 is not a leap year, and a second of 60 fails.
  return year >= 1970 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month) && digits_at(text, 11, 2) <= 23 &&
         digits_at(text, 14, 2) <= 59 && digits_at(text, 17, 2) <= 59;
}

std::optional<RecordFault> record_fault(const CheckRecord& record) {
  // The checks run in a fixed order, and only the first fault found is returned.
  if (!is_record_time(record.time)) {
    return RecordFault{"time", kRecordNotATime};
  }
  if (record.page_count < 1 || record.page_count > kMostPagesPerCheck) {
    return out_of_range("page_count");
  }
  if (record.items_per_page < 1 || record.items_per_page > kMostRecordedItemsPerPage) {
    return out_of_range("items_per_page");
  }
  // An unknown pages-read count is accepted; a known one must lie from 0 to the page count.
  if (record.pages_read && (*record.pages_read < 0 || *record.pages_read > record.page_count)) {
    return out_of_range("pages_read");
  }
  if (record.outcome != CheckOutcome::failed && !record.failure.empty()) {
    return RecordFault{"failure", kRecordReasonWithoutFailure};
  }
  const bool found = record.outcome == CheckOutcome::found;
  if (!found) {
    // Names the first of page, place and rank that is present.
    if (record.page || record.place || record.rank) {
      return RecordFault{record.page    ? "page"
                         : record.place ? "place"
                                        : "rank",
                         kRecordPositionWithoutFind};
    }
    return std::nullopt;
  }
  if (!record.page || !record.place || !record.rank) {
    // Names the first of page, place and rank that is missing.
    return RecordFault{!record.page    ? "page"
                       : !record.place ? "place"
                                       : "rank",
                       kRecordFindWithoutPosition};
  }
  if (*record.page < 1 || *record.page > record.page_count) {
    return out_of_range("page");
  }
  if (*record.place < 1 || *record.place > kMostPlacesOnAPage) {
    return out_of_range("place");
  }
  // The stored rank must be the one that items per page, page and place give.
  if (*record.rank != plottable_rank(record.items_per_page, *record.page, *record.place)) {
    return RecordFault{"rank", kRecordRankMismatch};
  }
  return std::nullopt;
}

}  // namespace shop
