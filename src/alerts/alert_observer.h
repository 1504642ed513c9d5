// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alerts as an observer of the ranking engine: each row's check against the
// row's past checks, gathered into one digest for the run.

#include <map>
#include <mutex>

#include "alerts/digest.h"
#include "alerts/past_checks.h"
#include "config/alert_settings.h"
#include "ranking/ranking_engine.h"

namespace shop {

class AlertObserver : public RankingObserver {
 public:
  // The past checks of a row are read from `history` when the row starts, before
  // this run's check of it can be recorded there.
  AlertObserver(Marketplace marketplace, const AlertSettings& rules, const ScanRules& scan_rules,
                PastCheckSource& history);

  void row_started(int row, const TrackedItem& row_now, std::int32_t page_count) override;
  void row_finished(int row, const TrackedItem& row_after, const RowOutcome& outcome) override;

  // The digest of the rows finished so far; empty when nothing is worth an alert.
  // Safe from any thread while the run goes on (a window closing mid-run).
  Digest digest() const;

 private:
  struct StartedRow {
    Text item_key;
    PastChecks past;
  };

  Marketplace marketplace_;
  AlertSettings rules_;
  ScanRules scan_rules_;
  PastCheckSource& history_;
  mutable std::mutex mutex_;
  std::map<int, StartedRow> started_;
  std::vector<RowAlert> alerts_;
};

}  // namespace shop
