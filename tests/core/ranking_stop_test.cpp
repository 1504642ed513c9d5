// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/ranking_stop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "ranking/ranking_engine.h"
#include "support/core/fake_marketplace.h"
#include "support/core/item_addresses.h"
#include "support/core/temp_dir.h"
#include "support/core/wait_for.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using testing::gbk;
using testing::kItemCode;
using testing::wait_for;

TrackedItem paipai_row(const Text& keyword, const Text& position) {
  return {"0", keyword, testing::paipai_item_address(kItemCode), position, "before", ""};
}

class Reports : public RankingObserver {
 public:
  void row_finished(int row, const TrackedItem&, const RowOutcome&) override {
    std::lock_guard lock(mutex);
    finished.push_back(row);
  }
  void row_abandoned(int row, const TrackedItem& row_before) override {
    std::lock_guard lock(mutex);
    abandoned.emplace_back(row, row_before);
  }
  std::mutex mutex;
  std::vector<int> finished;
  std::vector<std::pair<int, TrackedItem>> abandoned;
};

// A stop while the second of three rows is being fetched: the first row keeps its
// result, the second gets its former values back (and is reported abandoned, never
// finished), the third is never fetched; the rows the stop hands back are the ones
// the run returns.
TEST(RankingStop, AStopMidRunKeepsExactlyTheFinishedRows) {
  FakeMarketplace market;
  market.set_paipai_page("a", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  market.set_delay(std::chrono::milliseconds(300));
  const std::vector<TrackedItem> rows = {paipai_row("a", "x"), paipai_row("b", "y"),
                                         paipai_row("c", "z")};
  RankingStop stop;
  RankingOptions options;
  options.page_count = 3;
  options.page_count_text = "3";
  options.search_address_parts = market.search_address_parts();
  options.sort_choice = [] { return Text("77"); };
  options.stop = &stop;
  WorkerPool pool;
  Reports reports;
  RankingResult result;
  std::thread run([&] { result = run_ranking(rows, options, {&reports}, pool); });
  ASSERT_TRUE(wait_for([&] { return !market.searches_for("b").empty(); }));
  const std::vector<TrackedItem> kept = stop.request_stop();
  run.join();

  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0][3], gbk("1页第1个"));
  EXPECT_EQ(kept[0][4], "x");
  EXPECT_EQ(kept[1], rows[1]);
  EXPECT_EQ(kept[2], rows[2]);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.outcomes.size(), 1u);
  EXPECT_EQ(result.rows, kept);
  EXPECT_EQ(reports.finished, std::vector<int>{0});
  ASSERT_EQ(reports.abandoned.size(), 1u);
  EXPECT_EQ(reports.abandoned[0].first, 1);
  EXPECT_EQ(reports.abandoned[0].second, rows[1]);
  EXPECT_TRUE(market.searches_for("c").empty());
  EXPECT_EQ(pool.state(), WorkerPool::Idle);
}

// A stop before the run starts checks no row, and a run without a stop is not
// touched by one that came after it.
TEST(RankingStop, AStopBeforeTheRunChecksNothing) {
  FakeMarketplace market;
  RankingStop stop;
  EXPECT_TRUE(stop.request_stop().empty());
  RankingOptions options;
  options.page_count = 1;
  options.search_address_parts = market.search_address_parts();
  options.stop = &stop;
  WorkerPool pool;
  const std::vector<TrackedItem> rows = {paipai_row("a", "x")};
  const RankingResult result = run_ranking(rows, options, {}, pool);
  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(result.outcomes.empty());
  EXPECT_EQ(result.rows, rows);
  EXPECT_TRUE(market.searches().empty());
}

}  // namespace
}  // namespace shop
