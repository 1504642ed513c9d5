// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of the same keyword through the engine alone: each result page fetched once.
#include "bench_shared_pages_figures.h"
#include "gui/bench_timing.h"
#include "ranking/ranking_engine.h"

using namespace shop;

int main() {
  test_support::FakeMarketplace market;
  bench::serve_shared_pages(market);
  RankingOptions options;
  options.page_count = bench::shared_page_count();
  options.page_count_text = std::to_string(bench::shared_page_count());
  options.sort_choice = [] { return Text("77"); };
  options.search_address_parts = market.search_address_parts();
  WorkerPool pool;
  const std::vector<TrackedItem> rows = bench::shared_rows();

  std::vector<Text> positions;
  // The first callable empties the collected positions, so that what is reported reflects one pass
  // over the rows and not a pile built up over every repetition.
  const double measured = bench::median_ms(
      bench::shared_repetitions(), [&] { positions.clear(); },
      [&] {
        for (const TrackedItem& row : run_ranking(rows, options, {}, pool).rows) {
          // Each result row gives its column 3 to the list that report_shared_run compares and
          // prints.
          positions.push_back(row[3]);
        }
      });
  return bench::report_shared_run("the engine", measured, positions, market);
}
