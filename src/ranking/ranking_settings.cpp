// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/ranking_settings.h"

namespace shop {

// Overwrites only the request template, threads per row, row pause and scan rules; every other
// field of `options` keeps what the caller already set.
void apply_ranking_settings(const Settings& settings, RankingOptions& options) {
  options.request_template = request_template(settings);
  options.threads_per_row = settings.requests.pages_in_flight;
  options.pause_between_rows = std::chrono::milliseconds(settings.requests.row_pause_ms);
  options.scan_rules = settings.scan_rules;
}

}  // namespace shop
