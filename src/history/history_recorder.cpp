// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_recorder.h"

#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {

// Every text is converted from the row's GBK to UTF-8, which the store keeps.
CheckRecord make_check_record(const FinishedRow& row, std::string time) {
  CheckRecord record;
  record.time = std::move(time);
  record.marketplace = std::string(row.marketplace);
  record.keyword = gbk_to_utf8(row.keyword);
  record.item_address = gbk_to_utf8(row.item_address);
  record.item_key = gbk_to_utf8(row.item_key);
  record.sort_choice = gbk_to_utf8(row.sort_choice);
  record.page_count = row.page_count;
  record.outcome = row.outcome;
  record.result_text = gbk_to_utf8(row.result_text);
  record.failure = std::string(row.failure);
  record.pages_read = row.pages_read;
  record.items_per_page = row.items_per_page;
  record.origin = row.origin;
  // Page, place and rank are filled only for a found check. Other outcomes keep the record's
  // defaults for them.
  if (row.outcome == CheckOutcome::found) {
    record.page = row.page;
    record.place = row.place;
    record.rank = plottable_rank(row.items_per_page, row.page, row.place);
  }
  return record;
}

// failed, and any value the switch does not list, give the write-failed message.
Text history_problem_message(HistoryProblem problem) {
  switch (problem) {
    case HistoryProblem::not_a_database:
      return kHistoryNotDatabaseMessage;
    case HistoryProblem::newer_version:
      return kHistoryNewerVersionMessage;
    case HistoryProblem::failed:
      break;
  }
  return kHistoryWriteFailedMessage;
}

HistoryRecorder::HistoryRecorder(std::filesystem::path file, Report report)
    : file_(std::move(file)), report_(std::move(report)) {}

HistoryRecorder::~HistoryRecorder() = default;

// A throw while building the record, or while reading the current time, is reported as a failed
// write.
void HistoryRecorder::record(const FinishedRow& row) noexcept {
  try {
    record(make_check_record(row, current_record_time()));
  } catch (...) {
    report_once(HistoryProblem::failed);
  }
}

void HistoryRecorder::record(const CheckRecord& record) noexcept {
  if (unusable_) {
    return;
  }
  try {
    // The store is opened at the first record. If opening throws, store_ stays null and the next
    // record tries again.
    if (!store_) {
      store_ = HistoryStore::open(file_);
    }
    store_->add(record);
  } catch (const HistoryError& error) {
    // Only a file that is no usable history is abandoned for the run. A failed write is retried
    // with the next row.
    if (error.problem() != HistoryProblem::failed) {
      unusable_ = true;
    }
    report_once(error.problem());
  } catch (...) {
    report_once(HistoryProblem::failed);
  }
}

void HistoryRecorder::report_once(HistoryProblem problem) noexcept {
  if (reported_ || !report_) {
    return;
  }
  // reported_ is set before the call, so a report that throws is still never called a second time.
  reported_ = true;
  try {
    report_(history_problem_message(problem));
  } catch (...) {
  }
}

}  // namespace shop
