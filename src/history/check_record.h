// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One ranking check of one row as the rank history keeps it. Texts are UTF-8, as
// the history database and its CSV files hold them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shop {

enum class CheckOutcome { found, not_within, failed };

// Where a check was started: the window, or the command line (a scheduled check).
// Checks recorded before it was kept have no known origin.
enum class CheckOrigin { unknown, window, command_line };

// Items on a result page when nothing else is known: both marketplaces show 40.
inline constexpr std::int64_t kDefaultItemsPerPage = 40;

struct CheckRecord {
  std::string time;         // UTC, ISO 8601 with milliseconds: 2026-12-11T13:40:05.123Z
  std::string marketplace;  // "paipai" or "taobao"
  std::string keyword;
  std::string item_address;
  std::string item_key;     // the Paipai item code or the Taobao item id; may be empty
  std::string sort_choice;  // the sort code or sort parameter the check used
  std::int64_t page_count = 0;
  CheckOutcome outcome = CheckOutcome::failed;
  std::optional<std::int64_t> page;   // when found
  std::optional<std::int64_t> place;  // when found
  std::string result_text;            // the text written into the row's 排名 column
  std::optional<std::int64_t> rank;   // when found: see plottable_rank
  // When failed, why: "network", "blocked" or "unrecognised"; empty otherwise.
  std::string failure;
  // How many of the pages were read; unknown for checks recorded before it was kept.
  std::optional<std::int64_t> pages_read;
  std::int64_t items_per_page = kDefaultItemsPerPage;  // of the check's result pages
  CheckOrigin origin = CheckOrigin::unknown;

  bool operator==(const CheckRecord&) const = default;
};

inline constexpr std::string_view kPaipaiName = "paipai";
inline constexpr std::string_view kTaobaoName = "taobao";

std::string_view outcome_name(CheckOutcome outcome);
std::optional<CheckOutcome> outcome_from_name(std::string_view name);

// "" (unknown), "window" or "command", as the history and its CSV files hold them.
std::string_view origin_name(CheckOrigin origin);
std::optional<CheckOrigin> origin_from_name(std::string_view name);

// The overall position a chart plots: (page - 1) x items per page + place.
std::int64_t plottable_rank(std::int64_t items_per_page, std::int64_t page, std::int64_t place);

// The current time in the record's format.
std::string current_record_time();

}  // namespace shop
