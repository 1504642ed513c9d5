// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/ranking_engine.h"

#include "ranking/page_classification.h"
#include "ranking/request_pacing.h"
#include "ranking/row_check.h"
#include "ranking/run_page_store.h"
#include "ranking/search_scan.h"
#include "web/system_texts.h"

namespace shop {
namespace {

using Observers = std::vector<RankingObserver*>;

// What the page tasks of one row share besides RowCheck; `pages` is guarded by the
// row's lock.
struct RowScan {
  RowCheck check;
  std::int32_t row = 0;
  PageTally pages;
};

class RowRunner {
 public:
  RowRunner(const RankingOptions& options, const Observers& observers, WorkerPool& pool,
            RunPageStore& pages, RequestPacing& pacing)
      : options_(options), observers_(observers), pool_(pool), pages_(pages), pacing_(pacing) {}

  // The row's outcome, or nothing when a stop abandoned the row (it then holds its
  // values from before the run again).
  std::optional<RowOutcome> check(TrackedItem& item, int row);

 private:
  void scan_page(std::int32_t page);
  PageReading read_result_page(std::int32_t page) const;
  Text page_count_text() const;
  template <class Report>
  void notify(Report report) const {
    for (RankingObserver* observer : observers_) {
      report(*observer);
    }
  }

  const RankingOptions& options_;
  const Observers& observers_;
  WorkerPool& pool_;
  RunPageStore& pages_;
  RequestPacing& pacing_;
  RowScan scan_;
  WorkerPool::Task page_task_ = [this](std::int32_t page, std::int32_t) { scan_page(page); };
};

Text RowRunner::page_count_text() const {
  return options_.page_count_source ? options_.page_count_source() : options_.page_count_text;
}

// Whether a later row may read the page instead of fetching it again: a listing or a
// no-results page, whatever item is sought. A page that was not fetched, a login or
// verification page, or one the rules do not understand is fetched again by the next
// row that needs it.
bool worth_keeping(PageKind kind) {
  return kind == PageKind::listing || kind == PageKind::no_results;
}

// Reads the page, with the sort choice of this moment, for the item: from the run's
// page store when an earlier row of the keyword fetched it, else fetched now.
PageReading RowRunner::read_result_page(std::int32_t page) const {
  try {
    const PageRequest request =
        result_page_request(options_, scan_.check.keyword,
                            options_.sort_choice ? options_.sort_choice() : Text(), page);
    const StoredPage answer = pages_.read(
        scan_.check.keyword, request.address,
        [&] {
          return pacing_.before_request() ? page_source_of(options_).fetch(request) : FetchedPage();
        },
        [this](const FetchedPage& fetched) {
          return worth_keeping(classify_page(options_.marketplace, fetched, options_.scan_rules));
        });
    return read_page(options_.marketplace, *answer, options_.scan_rules, scan_.check.item_key);
  } catch (...) {
    return {};  // a page that could not be fetched
  }
}

// One page task. While the pool is Running: read the page, tally it, and when it
// lists the item, report a better position and stop the pool. A page not fetched
// because the pool stopped counts as not read. Then, in any case, the end-of-page
// step, so that the row always ends.
void RowRunner::scan_page(std::int32_t page) {
  if (pool_.state() == WorkerPool::Running) {
    const PageReading reading = read_result_page(page);
    {
      std::lock_guard lock(*scan_.check.lock);
      if (scan_.pages.add(page, reading)) {
        notify([&](RankingObserver& o) { o.position_found(scan_.row, *scan_.pages.found()); });
      }
    }
    if (reading.place > 0) {
      pool_.stop();
    }
  } else {
    std::lock_guard lock(*scan_.check.lock);
    scan_.pages.add_not_fetched(page);
  }
  const std::int32_t row = scan_.row;
  const std::int32_t count = scan_.check.page_count;
  end_page(scan_.check, pool_, page_task_, row, [&](std::int32_t done) {
    notify([&](RankingObserver& o) { o.pages_done(row, done, count); });
  });
}

std::optional<RowOutcome> RowRunner::check(TrackedItem& item, int row) {
  const TrackedItem before = item;
  item[5] = item[4];
  item[4] = item[3];
  item[3] = kCheckingPlaceholder;
  const std::int32_t page_count = options_.page_count_source
                                      ? parse_page_count(options_.page_count_source())
                                      : options_.page_count;
  notify([&](RankingObserver& o) { o.row_started(row, item, page_count); });

  scan_.row = row;
  scan_.pages = PageTally();
  pacing_.begin_row();
  const bool started = pool_.start(options_.threads_per_row) > 0;
  begin_row_check(scan_.check, item[1], page_count);
  scan_.check.item_key = item_key_of(options_.marketplace, item[2], options_.scan_rules);
  if (scan_.check.item_key.empty()) {
    notify([&](RankingObserver& o) { o.item_key_missing(row); });
  }
  post_first_pages(scan_.check, pool_, page_task_, row);
  if (options_.stop != nullptr && options_.stop->requested()) {
    pool_.stop();  // a stop that came while the row was starting
  }
  pool_.wait_idle_for(std::chrono::milliseconds::max());
  pages_.finish_row(scan_.check.keyword);

  RowOutcome outcome = scan_.pages.outcome();
  if (outcome.kind == RowOutcome::Kind::not_within) {
    outcome.text = not_within_text(page_count_text());
  }
  if (!started && page_count > 0) {
    outcome = failed_outcome(FailureReason::network);
  }
  item[3] = outcome.text;
  if (options_.stop != nullptr && !options_.stop->finish_row(row, item)) {
    item = before;
    notify([&](RankingObserver& o) { o.row_abandoned(row, item); });
    return std::nullopt;
  }
  notify([&](RankingObserver& o) { o.row_finished(row, item, outcome); });
  if (options_.stop != nullptr) {
    options_.stop->row_reported();
  }
  return outcome;
}

}  // namespace

bool RankingResult::any_failed() const {
  for (const RowOutcome& outcome : outcomes) {
    if (outcome.kind == RowOutcome::Kind::failed) {
      return true;
    }
  }
  return false;
}

RankingResult run_ranking(std::vector<TrackedItem> rows, const RankingOptions& options,
                          const std::vector<RankingObserver*>& observers, WorkerPool& pool) {
  RankingResult result;
  RunPageStore pages;
  for (const TrackedItem& row : rows) {
    pages.expect_row(row[1]);
  }
  RequestPacing pacing(options.pause_between_rows, options.stop);
  RowRunner runner(options, observers, pool, pages, pacing);
  RankingStop* const stop = options.stop;
  if (stop != nullptr) {
    stop->begin_run(rows, pool);
  }
  for (size_t row = 0; row < rows.size(); ++row) {
    std::optional<RowOutcome> outcome;
    if (stop == nullptr || !stop->requested()) {
      outcome = runner.check(rows[row], static_cast<int>(row));
    }
    if (!outcome) {
      result.stopped = true;
      break;
    }
    result.outcomes.push_back(std::move(*outcome));
  }
  if (stop != nullptr) {
    stop->end_run();
  }
  result.rows = std::move(rows);
  for (RankingObserver* observer : observers) {
    observer->run_finished(result.rows);
  }
  return result;
}

PageRequest result_page_request(const RankingOptions& options, const Text& keyword,
                                const Text& sort, std::int64_t page) {
  const std::vector<Text>& parts = options.search_address_parts;
  PageRequest request = options.request_template;
  request.address = options.marketplace == Marketplace::paipai
                        ? paipai_search_address(parts, keyword, sort, page)
                        : taobao_search_address(parts, keyword, page, sort, options.scan_rules);
  return request;
}

PageSource& page_source_of(const RankingOptions& options) {
  return options.page_source != nullptr ? *options.page_source : direct_page_source();
}

Text item_key_of(Marketplace marketplace, const Text& item_address) {
  return item_key_of(marketplace, item_address, default_scan_rules());
}

Text item_key_of(Marketplace marketplace, const Text& item_address, const ScanRules& rules) {
  if (marketplace == Marketplace::taobao) {
    return query_value(item_address, "id");
  }
  const std::vector<Text> codes = paipai_item_code_candidates(item_address, rules);
  return codes.size() == 1 ? codes.front() : Text();
}

}  // namespace shop
