// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which checked rows are worth an alert: a row's check against its last seen one.

#include <cstdint>
#include <optional>

#include "alerts/past_checks.h"
#include "config/alert_settings.h"
#include "ranking/ranking_engine.h"

namespace shop {

// In the order a digest lists them, most important first.
enum class AlertKind { fell_out, came_back, page_change, large_move, failed };

// The overall position of a found check: (page - 1) x items per page + place.
std::int64_t overall_rank(const RowOutcome& found, std::int64_t items_per_page);

// What the check `now` of a row is worth, or nothing. A first check never is; a
// failed check is worth an alert only when the one before it did not fail, and
// never counts as a position: moves compare with the last check that saw one.
std::optional<AlertKind> alert_kind(const PastChecks& past, const RowOutcome& now,
                                    std::int64_t items_per_page, const AlertSettings& rules);

}  // namespace shop
