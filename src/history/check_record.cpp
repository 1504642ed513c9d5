// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/check_record.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace shop {
namespace {

constexpr std::string_view kOutcomeNames[] = {"found", "not_within", "failed"};
// The first origin, unknown, has the empty name, so an empty origin field reads back as
// CheckOrigin::unknown.
constexpr std::string_view kOriginNames[] = {"", "window", "command"};

// The enumerator whose name it is; the enumerators count from 0 in the names' order.
template <class Enum, std::size_t count>
std::optional<Enum> named(const std::string_view (&names)[count], std::string_view name) {
  // Exact, case-sensitive comparison in table order. The first match wins, and a name not in the
  // table gives nullopt.
  for (std::size_t i = 0; i < count; ++i) {
    if (names[i] == name) {
      return static_cast<Enum>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

// Indexes the name table by the enumerator's value, so CheckOutcome::failed (2) gives "failed";
// the table's order must follow the enum's order.
std::string_view outcome_name(CheckOutcome outcome) {
  return kOutcomeNames[static_cast<int>(outcome)];
}

std::optional<CheckOutcome> outcome_from_name(std::string_view name) {
  return named<CheckOutcome>(kOutcomeNames, name);
}

std::string_view origin_name(CheckOrigin origin) {
  return kOriginNames[static_cast<int>(origin)];
}

std::optional<CheckOrigin> origin_from_name(std::string_view name) {
  return named<CheckOrigin>(kOriginNames, name);
}

std::int64_t plottable_rank(std::int64_t items_per_page, std::int64_t page, std::int64_t place) {
  // Worked example: 40 items per page, page 3, place 5 gives 2 × 40 + 5 = 85.
  return (page - 1) * items_per_page + place;
}

std::string current_record_time() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // to_time_t keeps whole seconds only; the milliseconds since the epoch, modulo 1000, supply the
  // fraction.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return text;
}

}  // namespace shop
