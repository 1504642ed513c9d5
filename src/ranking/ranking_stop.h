// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ends a ranking run early from another thread (a closing window, a signal) and
// tells which rows the run has finished, so that the list file can hold exactly those.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "lists/list_file.h"
#include "ranking/worker_pool.h"

namespace shop {

class RankingStop {
 public:
  // Asks the run to take no further row. The row in progress is abandoned (its
  // queued pages are skipped and it gets its earlier values back) unless its result
  // was decided before this call. Safe from any thread. Returns the rows as the list
  // file should hold them now: every finished row with its result, every other row as
  // it was before the run; empty when the run has not started.
  std::vector<TrackedItem> request_stop();
  bool requested() const;
  // Waits for `pause`, or less when a stop comes meanwhile; false when stopped.
  bool wait_unless_stopped(std::chrono::milliseconds pause) const;

  // Called by the engine: the run starts with these rows on this pool.
  void begin_run(const std::vector<TrackedItem>& rows, WorkerPool& pool);
  // Called by the engine when a row's result is decided: keeps the row as finished
  // and returns true, or returns false when a stop came first and the row is to be
  // abandoned. A row kept here is the only kind the observers hear of as finished.
  bool finish_row(int row, const TrackedItem& row_after);
  // Called by the engine once the observers have heard of the row it kept.
  void row_reported();
  // Whether the observers have heard of every row kept as finished, so that the
  // history and the alerts have each row request_stop handed back as finished.
  bool rows_reported() const;
  // Called by the engine as the run ends: a later stop has no pool to stop.
  void end_run();

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable stop_requested_;
  bool requested_ = false;
  WorkerPool* pool_ = nullptr;
  bool row_unreported_ = false;
  std::vector<TrackedItem> rows_;
};

}  // namespace shop
