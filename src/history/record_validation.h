// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a history record can be true: what an import takes from a file that may
// have been edited by hand or made by another program.

#include <optional>
#include <string_view>

#include "history/check_record.h"
#include "web/text.h"

namespace shop {

inline constexpr std::int64_t kMostPagesPerCheck = 2'147'483'647;  // the command line's cap
inline constexpr std::int64_t kMostPlacesOnAPage = 100'000;
inline constexpr std::int64_t kMostRecordedItemsPerPage = 1000;  // the settings' cap

// A UTC time as the history writes it, "2026-12-11T13:40:05.123Z", of a day that
// exists (years 1970 to 9999).
bool is_record_time(std::string_view text);

// What is wrong with a record: the field (by its column name) and why (GBK).
struct RecordFault {
  std::string_view field;
  Text reason;
};

// Nothing for a record that can be true: a real time; a page count from 1 to
// kMostPagesPerCheck; items per page from 1 to kMostRecordedItemsPerPage; pages read, when
// known, from 0 to the page count; a failure reason only when failed; found with
// page (1 to the page count), place (1 to kMostPlacesOnAPage) and the rank they give;
// not within and failed with none of the three.
std::optional<RecordFault> record_fault(const CheckRecord& record);

}  // namespace shop
