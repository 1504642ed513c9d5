// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/ranking_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>

#include "support/core/fake_marketplace.h"
#include "support/core/item_addresses.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using testing::gbk;
using testing::kItemCode;
using Kind = RowOutcome::Kind;

const Text kOther = "99999999999999999999999999999999";

TrackedItem paipai_row(const Text& id, const Text& keyword, const Text& code,
                       const Text& position = "") {
  return {id, keyword, testing::paipai_item_address(code), position, "", ""};
}

// Keeps every report, in the order it came.
class Recorder : public RankingObserver {
 public:
  struct Finished {
    int row;
    TrackedItem row_after;
    Kind kind;
    Text text;
  };
  void row_started(int row, const TrackedItem& row_now, std::int32_t page_count) override {
    std::lock_guard lock(mutex);
    started.push_back({row, row_now, Kind::not_within, std::to_string(page_count)});
  }
  void item_key_missing(int row) override {
    std::lock_guard lock(mutex);
    keys_missing.push_back(row);
  }
  void pages_done(int row, std::int32_t done, std::int32_t count) override {
    std::lock_guard lock(mutex);
    last_pages_done[row] = {done, count};
  }
  void position_found(int row, const RowOutcome& found) override {
    std::lock_guard lock(mutex);
    found_rows.insert(row);
    EXPECT_EQ(found.kind, Kind::found);
  }
  void row_finished(int row, const TrackedItem& row_after, const RowOutcome& outcome) override {
    std::lock_guard lock(mutex);
    finished.push_back({row, row_after, outcome.kind, outcome.text});
  }
  void run_finished(const std::vector<TrackedItem>& rows) override {
    std::lock_guard lock(mutex);
    final_rows = rows;
    ++runs_finished;
  }

  std::mutex mutex;
  std::vector<Finished> started;
  std::vector<int> keys_missing;
  std::map<int, std::pair<int, int>> last_pages_done;
  std::set<int> found_rows;
  std::vector<Finished> finished;
  std::vector<TrackedItem> final_rows;
  int runs_finished = 0;
};

class RankingEngine : public ::testing::Test {
 protected:
  FakeMarketplace market;
  WorkerPool pool;

  RankingOptions options(std::int32_t pages, Marketplace marketplace = Marketplace::paipai) {
    RankingOptions o;
    o.marketplace = marketplace;
    o.page_count = pages;
    o.page_count_text = std::to_string(pages);
    o.search_address_parts = market.search_address_parts();
    o.sort_choice = [] { return Text("77"); };
    o.request_template.poll_count = 1;  // an empty answer fails at once
    return o;
  }

  // Pages 1 to `count` of the keyword list another item; fixtures set afterwards
  // replace single pages.
  void serve_results(const std::string& keyword, const std::string& sort, int count) {
    for (int page = 1; page <= count; ++page) {
      market.set_paipai_page(keyword, sort, page, FakeMarketplace::paipai_page({kOther}));
    }
  }
};

// Found, not within, failed (one page refused with an error status, or answered
// with nothing at all), and found although another page failed: each row's outcome,
// its text in column 3, the positions moved along, and the run going on after a
// failure.
TEST_F(RankingEngine, OutcomesOfRows) {
  market.set_paipai_page("found", "77", 2, FakeMarketplace::paipai_page({kOther, kItemCode}));
  market.set_status("refused", 3, 503);
  market.set_status("missing", 1, 404);
  market.set_paipai_page("found anyway", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  market.set_status("found anyway", 2, 500);
  std::vector<TrackedItem> rows = {
      paipai_row("0", "found", kItemCode, gbk("1页第1个")),
      paipai_row("1", "absent", kItemCode, "x"),
      paipai_row("2", "refused", kItemCode, "y"),
      paipai_row("3", "missing", kItemCode),
      paipai_row("4", "found anyway", kItemCode),
  };
  rows[1][4] = "old";
  Recorder recorder;
  const RankingResult result = run_ranking(rows, options(4), {&recorder}, pool);

  const std::vector<std::pair<Kind, Text>> expected = {
      {Kind::found, gbk("2页第2个")},  {Kind::not_within, gbk("不在4页内")},
      {Kind::failed, gbk("查询失败")}, {Kind::failed, gbk("查询失败")},
      {Kind::found, gbk("1页第1个")},
  };
  ASSERT_EQ(result.outcomes.size(), expected.size());
  ASSERT_EQ(recorder.finished.size(), expected.size());
  for (size_t row = 0; row < expected.size(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(result.outcomes[row].kind, expected[row].first);
    EXPECT_EQ(result.outcomes[row].text, expected[row].second);
    EXPECT_EQ(result.rows[row][3], expected[row].second);
    EXPECT_EQ(recorder.finished[row].row_after, result.rows[row]);
  }
  EXPECT_EQ(result.outcomes[0].page, 2);
  EXPECT_EQ(result.outcomes[0].place, 2);
  EXPECT_EQ(result.rows[0][4], gbk("1页第1个"));
  EXPECT_EQ((std::array{result.rows[1][4], result.rows[1][5]}), (std::array<Text, 2>{"x", "old"}));
  EXPECT_TRUE(result.any_failed());
  EXPECT_EQ(recorder.final_rows, result.rows);
  EXPECT_EQ(recorder.runs_finished, 1);
  EXPECT_EQ(market.searches_for("absent").size(), 4u);
  EXPECT_EQ(market.searches_for("refused").size(), 4u) << "the other pages are still fetched";
}

// What a row reports before and while its pages are fetched: the placeholder, the
// page count, every page counted; a second observer hears the same.
TEST_F(RankingEngine, ReportsOfARowReachEveryObserver) {
  Recorder first, second;
  const RankingResult result =
      run_ranking({paipai_row("0", "k", kItemCode, "a")}, options(3), {&first, &second}, pool);
  for (Recorder* recorder : {&first, &second}) {
    ASSERT_EQ(recorder->started.size(), 1u);
    EXPECT_EQ(recorder->started[0].row_after,
              (TrackedItem{"0", "k", testing::paipai_item_address(kItemCode), gbk("计算中..."), "a",
                           ""}));
    EXPECT_EQ(recorder->started[0].text, "3");
    EXPECT_EQ(recorder->last_pages_done[0], std::make_pair(3, 3));
    EXPECT_EQ(recorder->finished.size(), 1u);
  }
  EXPECT_FALSE(result.any_failed());
}

// A find on page 1 stops the row: of 30 pages only those already under way, and at
// most one more for each page that ended just before the find, are fetched. Up to ten
// pages are in flight at once, never more.
TEST_F(RankingEngine, TenPagesInFlightAndAnEarlyStop) {
  market.set_delay(std::chrono::milliseconds(150));
  market.set_paipai_page("early", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  Recorder recorder;
  const RankingResult result = run_ranking(
      {paipai_row("0", "early", kItemCode), paipai_row("1", "late", kItemCode)},
      [&] {
        RankingOptions o = options(30);
        o.page_count_source = [] { return Text("30"); };
        return o;
      }(),
      {&recorder}, pool);
  EXPECT_EQ(result.outcomes[0].text, gbk("1页第1个"));
  EXPECT_LE(market.searches_for("early").size(), 20u);
  EXPECT_EQ(market.searches_for("late").size(), 30u);
  EXPECT_EQ(market.most_in_flight(), 10);
  EXPECT_EQ(recorder.found_rows, std::set<int>{0});
}

// Without an item key the row is still scanned through all its pages and ends as not
// within them (or failed); the observers hear of the missing key first.
TEST_F(RankingEngine, ARowWhoseItemKeyCannotBeTaken) {
  serve_results("k", "77", 2);
  market.set_paipai_page("k", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  const std::vector<TrackedItem> rows = {
      {"0", "k", "http://a/" + kItemCode + "/" + kItemCode, "", "", ""},
      {"1", "k", "http://a/none.html", "", "", ""},
  };
  Recorder recorder;
  const RankingResult result = run_ranking(rows, options(2), {&recorder}, pool);
  EXPECT_EQ(recorder.keys_missing, (std::vector<int>{0, 1}));
  for (const RowOutcome& outcome : result.outcomes) {
    EXPECT_EQ(outcome.text, gbk("不在2页内"));
  }
  EXPECT_EQ(market.searches_for("k").size(), 2u) << "the second row reads the first's pages";

  RankingOptions taobao = options(1, Marketplace::taobao);
  taobao.sort_choice = {};
  market.set_taobao_page("t", "", 0, FakeMarketplace::taobao_page({"1", ""}));
  const RankingResult no_id = run_ranking(
      {{"0", "t", "http://item.taobao.com/item.htm?spm=a", "", "", ""}}, taobao, {&recorder}, pool);
  EXPECT_EQ(no_id.outcomes[0].kind, Kind::not_within) << "an empty id is never listed";
}

// The page count source is read at the start of the row for the count and again at
// its end for the text; the sort choice once per page task.
TEST_F(RankingEngine, SourcesAreReadWhenTheWindowReadsThem) {
  RankingOptions o = options(0);
  std::atomic<int> count_reads{0}, sort_reads{0};
  o.page_count_source = [&] { return Text(count_reads++ == 0 ? " 2x" : "later"); };
  o.sort_choice = [&] {
    ++sort_reads;
    return Text("21");
  };
  const RankingResult result = run_ranking({paipai_row("0", "k", kItemCode)}, o, {}, pool);
  EXPECT_EQ(result.outcomes[0].text, gbk("不在later页内"));
  EXPECT_EQ(sort_reads, 2);
  for (const auto& search : market.searches()) {
    EXPECT_EQ(search.sort, "21");
  }
}

// Taobao result pages as the marketplace may answer them with status 200.
const std::string kLoginPage = "<html><head><title>" + gbk("淘宝网 - 登录") +
                               "</title></head><body>" + gbk("请登录后再搜索") + "</body></html>";
const std::string kChangedMarkup =
    "<html><div class=\"items\"><a data-id=\"42\">x</a></div></html>";
const std::string kNoResults = "<html><body>" + gbk("没有找到相关的宝贝") + "</body></html>";
const std::string kVerification = "<html><body>" + gbk("请输入验证码") + " nocaptcha</body></html>";

struct PagesCase {
  const char* keyword;
  std::map<int, std::string> pages;  // page -> body; any other page lists another item
  std::pair<int, int> refused;       // page and status, {0, 0} for none
  Kind kind;
  FailureReason failure;
  std::vector<std::int32_t> failed_pages;
  std::int32_t pages_read;  // -1: depends on the pages under way when the item was found
};

// What the three pages of a row turned out to be decides its outcome: a page that is
// not a result page never makes a row "not within"; a page without listings counts
// as read only after a page with listings (the results ended there).
TEST_F(RankingEngine, TheKindsOfItsPagesDecideARowsOutcome) {
  const std::vector<PagesCase> cases = {
      {"login",
       {{1, kLoginPage}, {2, kLoginPage}, {3, kLoginPage}},
       {},
       Kind::failed,
       FailureReason::blocked,
       {1, 2, 3},
       0},
      {"changed",
       {{1, kChangedMarkup}, {2, kChangedMarkup}, {3, kChangedMarkup}},
       {},
       Kind::failed,
       FailureReason::unrecognised,
       {1, 2, 3},
       0},
      {"ended",
       {{1, FakeMarketplace::taobao_page({"7", "8"})},
        {2, "<html></html>"},
        {3, FakeMarketplace::taobao_page({})}},
       {},
       Kind::not_within,
       FailureReason::none,
       {},
       3},
      {"nothing found",
       {{1, kNoResults}, {2, kNoResults}, {3, kNoResults}},
       {},
       Kind::not_within,
       FailureReason::none,
       {},
       3},
      {"verification", {{2, kVerification}}, {}, Kind::failed, FailureReason::blocked, {2}, 2},
      {"empty first",
       {{1, "<html></html>"}},
       {},
       Kind::failed,
       FailureReason::unrecognised,
       {1},
       2},
      {"refused", {}, {3, 503}, Kind::failed, FailureReason::network, {3}, 2},
      {"listed and marked",
       {{2, FakeMarketplace::taobao_page({"42"}) + kVerification}},
       {},
       Kind::found,
       FailureReason::none,
       {},
       -1},
      {"marked only",
       {{1, FakeMarketplace::taobao_page({"7"}) + kVerification}},
       {},
       Kind::failed,
       FailureReason::blocked,
       {1},
       2},
      {"blocked outweighs",
       {{1, kChangedMarkup}, {2, kLoginPage}},
       {3, 503},
       Kind::failed,
       FailureReason::blocked,
       {2},
       0},
  };
  std::vector<TrackedItem> rows;
  for (const PagesCase& c : cases) {
    for (const auto& [page, body] : c.pages) {
      market.set_taobao_page(gbk(c.keyword), "", (page - 1) * 40, body);
    }
    if (c.refused.first > 0) {
      market.set_status(gbk(c.keyword), (c.refused.first - 1) * 40, c.refused.second);
    }
    rows.push_back({"0", gbk(c.keyword), "http://item.taobao.com/item.htm?id=42", "", "", ""});
  }
  RankingOptions o = options(3, Marketplace::taobao);
  o.sort_choice = {};
  o.scan_rules.taobao_no_results = gbk("没有找到相关的宝贝");
  const RankingResult result = run_ranking(rows, o, {}, pool);

  for (size_t row = 0; row < cases.size(); ++row) {
    const PagesCase& c = cases[row];
    SCOPED_TRACE(c.keyword);
    const RowOutcome& outcome = result.outcomes[row];
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.failed_pages, c.failed_pages);
    if (c.pages_read >= 0) {
      EXPECT_EQ(outcome.pages_read, c.pages_read);
    }
    const Text shown = c.kind == Kind::failed       ? gbk("查询失败")
                       : c.kind == Kind::not_within ? gbk("不在3页内")
                                                    : gbk("2页第1个");
    EXPECT_EQ(result.rows[row][3], shown);
  }
}

// Two pages list the item and the later page answers first: the row's position is
// the one on the lower page, whatever the order of the answers, and that is the
// position reported last.
TEST_F(RankingEngine, TheLowestPageListingTheItemWinsWhateverTheOrder) {
  market.set_paipai_page("twice", "77", 1,
                         FakeMarketplace::paipai_page({kOther, kOther, kItemCode}));
  market.set_paipai_page("twice", "77", 2, FakeMarketplace::paipai_page({kItemCode}));
  market.set_page_delay("twice", 1, std::chrono::milliseconds(300));
  struct Positions : RankingObserver {
    void position_found(int, const RowOutcome& found) override {
      std::lock_guard lock(mutex);
      reported.push_back(found.text);
    }
    std::mutex mutex;
    std::vector<Text> reported;
  } positions;
  const RankingResult result =
      run_ranking({paipai_row("0", "twice", kItemCode)}, options(2), {&positions}, pool);
  EXPECT_EQ(result.outcomes[0].text, gbk("1页第3个"));
  EXPECT_EQ(positions.reported, (std::vector<Text>{gbk("2页第1个"), gbk("1页第3个")}));
}

// A page count below 1 fetches nothing and still ends the row.
TEST_F(RankingEngine, NoPagesEndTheRowAtOnce) {
  const RankingResult result = run_ranking({paipai_row("0", "k", kItemCode)}, options(0), {}, pool);
  EXPECT_EQ(result.outcomes[0].text, gbk("不在0页内"));
  EXPECT_TRUE(market.searches().empty());
}

// A marketplace that cannot be reached at all fails every row, without a long wait.
TEST_F(RankingEngine, AnUnreachableMarketplaceFailsEveryRow) {
  RankingOptions o = options(3);
  const int port = test_support::unused_local_port();
  const Text host = "http://127.0.0.1:" + std::to_string(port);
  o.search_address_parts = {host + "/s?k=", "&o=", "&p=", host + "/t?q=", "&s="};
  const RankingResult result = run_ranking(
      {paipai_row("0", "a", kItemCode, "1"), paipai_row("1", "b", kItemCode, "2")}, o, {}, pool);
  for (const TrackedItem& row : result.rows) {
    EXPECT_EQ(row[3], gbk("查询失败"));
  }
  EXPECT_EQ(result.rows[1][4], "2") << "the real position moves along once, as with any result";
}

// Rows of one keyword (an item and the competitors watched under it) read each result
// page once, with a row of another keyword between them; every row ends as it would
// in a run of its own.
TEST_F(RankingEngine, RowsOfAKeywordShareTheirPages) {
  const Text b(32, '1'), c(32, '2'), absent(32, '3');
  serve_results("k", "77", 4);
  market.set_paipai_page("k", "77", 1, FakeMarketplace::paipai_page({kOther, b}));
  market.set_paipai_page("k", "77", 3, FakeMarketplace::paipai_page({c, kOther, kItemCode}));
  market.set_paipai_page("solo", "77", 2, FakeMarketplace::paipai_page({kItemCode}));
  const std::vector<TrackedItem> rows = {
      paipai_row("0", "k", kItemCode), paipai_row("1", "solo", kItemCode), paipai_row("2", "k", b),
      paipai_row("3", "k", c),         paipai_row("4", "k", absent),
  };
  const RankingResult shared = run_ranking(rows, options(4), {}, pool);
  EXPECT_EQ(market.searches_for("k").size(), 4u) << "four pages, each fetched once";
  EXPECT_EQ(market.distinct_searches(), market.searches().size());
  EXPECT_EQ(shared.rows[0][3], gbk("3页第3个"));
  EXPECT_EQ(shared.rows[2][3], gbk("1页第2个"));
  EXPECT_EQ(shared.rows[4][3], gbk("不在4页内"));

  for (size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(row);
    const RankingResult alone = run_ranking({rows[row]}, options(4), {}, pool);
    EXPECT_EQ(shared.outcomes[row].kind, alone.outcomes[0].kind);
    EXPECT_EQ(shared.rows[row], alone.rows[0]);
  }
}

// A page that failed for one row is fetched again by the next one: refused, empty, or
// a login page. The result pages are still shared.
TEST_F(RankingEngine, APageThatFailedIsFetchedAgainByTheNextRow) {
  const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> failures = {
      {"refused", [&](const std::string& k) { market.set_status(k, 2, 503); }},
      {"empty", [&](const std::string& k) { market.set_paipai_page(k, "77", 2, ""); }},
      {"login",
       [&](const std::string& k) {
         market.set_paipai_page(k, "77", 2, "<html>" + gbk("请登录后再搜索") + "</html>");
       }},
  };
  for (const auto& [keyword, fail_page_2] : failures) {
    SCOPED_TRACE(keyword);
    serve_results(keyword, "77", 3);
    fail_page_2(keyword);
    const RankingResult result =
        run_ranking({paipai_row("0", keyword, kItemCode), paipai_row("1", keyword, kItemCode)},
                    options(3), {}, pool);
    EXPECT_EQ(market.times_searched(keyword, "77", 2), 2);
    EXPECT_EQ(market.times_searched(keyword, "77", 1), 1);
    EXPECT_EQ(market.times_searched(keyword, "77", 3), 1);
    EXPECT_EQ(result.outcomes[0].kind, Kind::failed);
    EXPECT_EQ(result.outcomes[1].kind, Kind::failed);
  }
}

// The first row finds its item on page 1 of 30 and stops; the later rows of the keyword
// take what it read and fetch the rest themselves, every page once in all.
TEST_F(RankingEngine, AnEarlyStopLeavesTheLaterRowsOfTheKeywordWhole) {
  market.set_delay(std::chrono::milliseconds(100));
  const Text late(32, '5'), absent(32, '6');
  serve_results("k", "77", 30);
  market.set_paipai_page("k", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  market.set_paipai_page("k", "77", 25, FakeMarketplace::paipai_page({kOther, late}));
  const RankingResult result = run_ranking(
      {paipai_row("0", "k", kItemCode), paipai_row("1", "k", late), paipai_row("2", "k", absent)},
      options(30), {}, pool);
  EXPECT_EQ(result.rows[0][3], gbk("1页第1个"));
  EXPECT_EQ(result.rows[1][3], gbk("25页第2个"));
  EXPECT_EQ(result.rows[2][3], gbk("不在30页内"));
  EXPECT_EQ(market.searches_for("k").size(), 30u);
  EXPECT_EQ(market.distinct_searches(), 30u);
}

// The sort chosen in the window changes once the first row has ended: the later rows
// read the pages of the new sort, never those the first row read under the old one,
// and share them.
TEST_F(RankingEngine, ASortChangedDuringTheRunTakesTheNewSortsPages) {
  serve_results("k", "10", 2);
  market.set_paipai_page("k", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  market.set_paipai_page("k", "10", 2, FakeMarketplace::paipai_page({kOther, kItemCode}));
  class SortChange : public RankingObserver {
   public:
    void row_finished(int, const TrackedItem&, const RowOutcome&) override { changed = true; }
    std::atomic<bool> changed{false};
  } sort_change;
  RankingOptions o = options(2);
  o.sort_choice = [&] { return Text(sort_change.changed ? "10" : "77"); };
  const RankingResult result =
      run_ranking({paipai_row("0", "k", kItemCode), paipai_row("1", "k", kItemCode),
                   paipai_row("2", "k", kItemCode)},
                  o, {&sort_change}, pool);
  EXPECT_EQ(result.rows[0][3], gbk("1页第1个"));
  EXPECT_EQ(result.rows[1][3], gbk("2页第2个"));
  EXPECT_EQ(result.rows[2][3], gbk("2页第2个"));
  EXPECT_EQ(market.times_searched("k", "77", 1), 1);
  EXPECT_LE(market.times_searched("k", "77", 2), 1) << "spared when the find came first";
  EXPECT_EQ(market.times_searched("k", "10", 1), 1);
  EXPECT_EQ(market.times_searched("k", "10", 2), 1);
}

}  // namespace
}  // namespace shop
