// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/alert_rules.h"

#include <cstdlib>

namespace shop {
namespace {

using Kind = RowOutcome::Kind;

// Decides between two non-failed checks. Crossing into or out of the searched pages is judged
// first, and when `fall_outs` is off it yields nothing rather than falling through to the page or
// rank rules.
std::optional<AlertKind> move_kind(const RowOutcome& before, const RowOutcome& now,
                                   std::int64_t items_per_page, const AlertSettings& rules) {
  if (before.kind == Kind::found && now.kind == Kind::not_within) {
    return rules.fall_outs ? std::optional(AlertKind::fell_out) : std::nullopt;
  }
  if (before.kind == Kind::not_within && now.kind == Kind::found) {
    return rules.fall_outs ? std::optional(AlertKind::came_back) : std::nullopt;
  }
  // Two `not_within` checks in a row, or any other pair of kinds, have no positions to compare.
  if (before.kind != Kind::found || now.kind != Kind::found) {
    return std::nullopt;
  }
  // A page change outranks a large move. Page 1 place 3 to page 2 place 5 gives `page_change` even
  // when the rank rule would also fire.
  if (rules.page_changes && before.page != now.page) {
    return AlertKind::page_change;
  }
  const std::int64_t moved =
      std::llabs(overall_rank(now, items_per_page) - overall_rank(before, items_per_page));
  // A `rank_change` of 0 or less turns large moves off. Example: 40 per page, page 4 place 2 is
  // 122 and page 4 place 30 is 150, so moved = 28.
  if (rules.rank_change > 0 && moved >= rules.rank_change) {
    return AlertKind::large_move;
  }
  return std::nullopt;
}

}  // namespace

// Example with 40 per page: page 2 place 5 gives (2 - 1) x 40 + 5 = 45.
std::int64_t overall_rank(const RowOutcome& found, std::int64_t items_per_page) {
  return (found.page - 1) * items_per_page + found.place;
}

std::optional<AlertKind> alert_kind(const PastChecks& past, const RowOutcome& now,
                                    std::int64_t items_per_page, const AlertSettings& rules) {
  if (!past.any) {
    return std::nullopt;
  }
  // This is judged before `last_seen`, so a row that failed before it ever found a position can
  // still raise one failure alert.
  if (now.kind == Kind::failed) {
    return rules.failures && !past.last_failed ? std::optional(AlertKind::failed) : std::nullopt;
  }
  // There are past checks, but none saw a position.
  if (!past.last_seen) {
    return std::nullopt;
  }
  return move_kind(*past.last_seen, now, items_per_page, rules);
}

}  // namespace shop
