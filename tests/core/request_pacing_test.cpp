// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/request_pacing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ranking/ranking_engine.h"
#include "support/core/fake_marketplace.h"
#include "support/core/item_addresses.h"
#include "support/core/wait_for.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using testing::kItemCode;
using testing::wait_for;

class StartedRows : public RankingObserver {
 public:
  void row_started(int row, const TrackedItem&, std::int32_t) override { last_started = row; }
  void row_finished(int, const TrackedItem&, const RowOutcome&) override { ++finished; }
  std::atomic<int> last_started = -1;
  std::atomic<int> finished = 0;
};

// With an hour between rows, three rows of one keyword run straight through (the
// second and third read the first one's page), the row of another keyword waits
// before its request, and a stop ends that wait at once without sending it.
TEST(RequestPacing, OnlyRowsThatSendRequestsWaitAndAStopEndsTheWait) {
  FakeMarketplace market;
  market.set_paipai_page("a", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  const auto row = [](const Text& keyword, const Text& code) {
    return TrackedItem{"0", keyword, testing::paipai_item_address(code), "", "", ""};
  };
  const std::vector<TrackedItem> rows = {
      row("a", kItemCode), row("a", "11111111111111111111111111111111"),
      row("a", "22222222222222222222222222222222"), row("b", kItemCode)};
  RankingStop stop;
  RankingOptions options;
  options.page_count = 1;
  options.page_count_text = "1";
  options.search_address_parts = market.search_address_parts();
  options.sort_choice = [] { return Text("77"); };
  options.pause_between_rows = std::chrono::hours(1);
  options.stop = &stop;
  WorkerPool pool;
  StartedRows reports;
  RankingResult result;
  std::thread run([&] { result = run_ranking(rows, options, {&reports}, pool); });

  EXPECT_TRUE(wait_for([&] { return reports.last_started == 3; }))
      << "rows served from the run's pages waited";
  EXPECT_EQ(reports.finished, 3);
  stop.request_stop();
  run.join();  // hangs for the hour when a stop does not end the wait
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.outcomes.size(), 3u);
  EXPECT_EQ(market.searches_for("a").size(), 1u);
  EXPECT_TRUE(market.searches_for("b").empty()) << "a request sent after the stop";
}

}  // namespace
}  // namespace shop
