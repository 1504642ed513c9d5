// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/alert_observer.h"

namespace shop {
namespace {

// Only a found outcome has a rank; a missing check or any other kind gives none.
std::optional<std::int64_t> rank_of(const std::optional<RowOutcome>& check,
                                    std::int64_t items_per_page) {
  if (!check || check->kind != RowOutcome::Kind::found) {
    return std::nullopt;
  }
  return overall_rank(*check, items_per_page);
}

}  // namespace

AlertObserver::AlertObserver(Marketplace marketplace, const AlertSettings& rules,
                             const ScanRules& scan_rules, PastCheckSource& history)
    : marketplace_(marketplace), rules_(rules), scan_rules_(scan_rules), history_(history) {}

// The past checks are looked up before the lock is taken, so a slow history read does not hold up
// other rows. The third argument is not used.
void AlertObserver::row_started(int row, const TrackedItem& row_now, std::int32_t) {
  StartedRow started{item_key_of(marketplace_, row_now[2], scan_rules_), {}};
  // A row whose item cannot be told apart from others has no past of its own.
  if (!started.item_key.empty()) {
    started.past = history_.past_checks(marketplace_, row_now[1], started.item_key);
  }
  std::lock_guard lock(mutex_);
  // A later start of the same row replaces the entry for its earlier start.
  started_[row] = std::move(started);
}

void AlertObserver::row_finished(int row, const TrackedItem& row_after, const RowOutcome& outcome) {
  std::lock_guard lock(mutex_);
  const auto started = started_.find(row);
  // A finish with no matching start is ignored.
  if (started == started_.end()) {
    return;
  }
  const std::int64_t page_size = items_per_page(marketplace_, scan_rules_);
  const PastChecks& past = started->second.past;
  if (const std::optional<AlertKind> kind = alert_kind(past, outcome, page_size, rules_)) {
    alerts_.push_back({*kind, row_after[1], row_after[2], started->second.item_key, past.last_seen,
                       outcome, rank_of(past.last_seen, page_size), rank_of(outcome, page_size)});
  }
  // The entry is erased once it has been handled, so a second finish for the row adds no alert.
  started_.erase(started);
}

Digest AlertObserver::digest() const {
  // The alerts are copied while the lock is held, and the copy is sorted after the lock is
  // released.
  std::unique_lock lock(mutex_);
  Digest digest{marketplace_, alerts_};
  lock.unlock();
  order_by_importance(digest.alerts);
  return digest;
}

}  // namespace shop
