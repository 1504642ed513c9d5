// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file's part in a ranking run.

#include "config/settings.h"
#include "ranking/ranking_engine.h"

namespace shop {

// Puts the request settings and the scan rules into the options of a ranking run.
void apply_ranking_settings(const Settings& settings, RankingOptions& options);

}  // namespace shop
