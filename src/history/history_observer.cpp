// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_observer.h"

namespace shop {
namespace {

// Kind::failed, and any value the switch does not list, map to a failed check.
CheckOutcome outcome_of(RowOutcome::Kind kind) {
  switch (kind) {
    case RowOutcome::Kind::found:
      return CheckOutcome::found;
    case RowOutcome::Kind::not_within:
      return CheckOutcome::not_within;
    case RowOutcome::Kind::failed:
      break;
  }
  return CheckOutcome::failed;
}

}  // namespace

HistoryObserver::HistoryObserver(std::filesystem::path file, Marketplace marketplace,
                                 CheckOrigin origin, std::function<Text()> sort_choice,
                                 HistoryRecorder::Report report, const ScanRules& rules)
    : marketplace_(marketplace),
      origin_(origin),
      sort_choice_(std::move(sort_choice)),
      rules_(rules),
      recorder_(std::move(file), std::move(report)) {}

// The page count is kept until the matching row_finished, which records it.
void HistoryObserver::row_started(int, const TrackedItem&, std::int32_t page_count) {
  page_count_ = page_count;
}

void HistoryObserver::row_finished(int, const TrackedItem& row_after, const RowOutcome& outcome) {
  FinishedRow row;
  row.marketplace = marketplace_ == Marketplace::paipai ? kPaipaiName : kTaobaoName;
  row.keyword = row_after[1];
  row.item_address = row_after[2];
  row.item_key = item_key_of(marketplace_, row.item_address, rules_);
  // A throwing sort callback leaves the sort choice empty instead of losing the row's record.
  try {
    row.sort_choice = sort_choice_ ? sort_choice_() : Text();
  } catch (...) {
  }
  row.page_count = page_count_;
  row.outcome = outcome_of(outcome.kind);
  row.page = outcome.page;
  row.place = outcome.place;
  row.result_text = outcome.text;
  row.failure = failure_name(outcome.failure);
  row.pages_read = outcome.pages_read;
  row.items_per_page = items_per_page(marketplace_, rules_);
  row.origin = origin_;
  // record() never throws, so a history problem cannot stop the engine's run.
  recorder_.record(row);
}

}  // namespace shop
