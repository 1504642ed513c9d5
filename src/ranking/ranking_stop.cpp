// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/ranking_stop.h"

namespace shop {

// The flag is set and waiters are woken under the same lock, so any later finish_row sees it and
// returns false. The copy of rows_ returned here therefore holds only the rows kept before this
// stop.
std::vector<TrackedItem> RankingStop::request_stop() {
  std::lock_guard lock(mutex_);
  requested_ = true;
  stop_requested_.notify_all();
  if (pool_ != nullptr) {
    pool_->stop();  // the row's pages still queued see the pool stopping and skip their work
  }
  return rows_;
}

bool RankingStop::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

bool RankingStop::wait_unless_stopped(std::chrono::milliseconds pause) const {
  std::unique_lock lock(mutex_);
  // wait_for with a predicate returns true as soon as requested_ is true, even if it already was.
  // The negation is true only when the whole pause passed without a stop.
  return !stop_requested_.wait_for(lock, pause, [this] { return requested_; });
}

void RankingStop::begin_run(const std::vector<TrackedItem>& rows, WorkerPool& pool) {
  std::lock_guard lock(mutex_);
  rows_ = rows;
  pool_ = &pool;
}

bool RankingStop::finish_row(int row, const TrackedItem& row_after) {
  std::lock_guard lock(mutex_);
  if (requested_) {
    return false;
  }
  // at() throws std::out_of_range for a row outside the rows handed to begin_run.
  rows_.at(static_cast<size_t>(row)) = row_after;
  row_unreported_ = true;
  return true;
}

void RankingStop::row_reported() {
  std::lock_guard lock(mutex_);
  row_unreported_ = false;
}

bool RankingStop::rows_reported() const {
  std::lock_guard lock(mutex_);
  return !row_unreported_;
}

void RankingStop::end_run() {
  std::lock_guard lock(mutex_);
  pool_ = nullptr;
}

}  // namespace shop
