// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/history_past_checks.h"

#include "history/history_store.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// Any outcome other than found becomes `not_within`. A missing page or place becomes 0.
RowOutcome seen_outcome(const CheckRecord& record) {
  RowOutcome seen;
  seen.kind = record.outcome == CheckOutcome::found ? RowOutcome::Kind::found
                                                    : RowOutcome::Kind::not_within;
  seen.page = record.page.value_or(0);
  seen.place = static_cast<int>(record.place.value_or(0));
  seen.text = utf8_to_gbk(record.result_text);
  return seen;
}

}  // namespace

HistoryPastChecks::HistoryPastChecks(std::filesystem::path file) : file_(std::move(file)) {}

HistoryPastChecks::~HistoryPastChecks() = default;

PastChecks HistoryPastChecks::past_checks(Marketplace marketplace, const Text& keyword,
                                          const Text& item_key) {
  PastChecks past;
  // After a history error other than `failed`, the store is not tried again for this object's
  // life, and every row gets empty past checks.
  if (unusable_) {
    return past;
  }
  try {
    // The store is opened on the first row's query and kept for later rows.
    if (!store_) {
      store_ = HistoryStore::open_existing(file_);
      // No history file yet: no past, so no alert for any row.
      if (!store_) {
        return past;
      }
    }
    HistoryQuery query;
    query.marketplace = marketplace == Marketplace::taobao ? kTaobaoName : kPaipaiName;
    query.keyword = gbk_to_utf8(keyword);
    const std::string key = gbk_to_utf8(item_key);
    // Each matching record overwrites `last_failed`, so it ends as the value of the last record
    // the store returns. `last_seen` ends as the last record that did not fail.
    for (const CheckRecord& record : store_->records(query)) {
      if (record.item_key != key) {
        continue;
      }
      past.any = true;
      past.last_failed = record.outcome == CheckOutcome::failed;
      if (!past.last_failed) {
        past.last_seen = seen_outcome(record);
      }
    }
  } catch (const HistoryError& error) {
    // Only `failed` problems leave the store to be tried on the next row. Either way the row gets
    // empty past checks, which `alert_kind` never alerts on.
    unusable_ = error.problem() != HistoryProblem::failed;
    return {};
  } catch (...) {
    return {};
  }
  return past;
}

}  // namespace shop
