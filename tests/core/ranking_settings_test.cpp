// SPDX-License-Identifier: GPL-3.0-or-later
// Ranking runs as the settings file shapes them: the requests' headers and proxy,
// the pages in flight, the pause between rows and the listing rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "config/settings.h"
#include "ranking/page_source.h"
#include "ranking/ranking_engine.h"
#include "ranking/ranking_settings.h"
#include "support/core/fake_marketplace.h"
#include "support/core/item_addresses.h"
#include "support/core/local_server.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using test_support::LocalServer;
using testing::gbk;
using testing::kItemCode;
using Clock = std::chrono::steady_clock;

const Text kOther = "99999999999999999999999999999999";

TrackedItem paipai_row(const Text& keyword) {
  return {"0", keyword, testing::paipai_item_address(kItemCode), "", "", ""};
}

// Loads the settings while the temporary directory holding the written file is still in scope. The
// returned Settings is a value, so the test keeps it after the directory goes out of scope.
Settings settings_from(const Text& file_text) {
  testing::TempDir dir;
  testing::write_file(dir.file("s.ini"), file_text);
  return load_settings(dir.file("s.ini"));
}

// Builds options for a run of `pages` pages per row. The search address parts come from the loaded
// settings and the sort choice is fixed at 77; then the settings are handed to
// apply_ranking_settings.
RankingOptions paipai_options(const Settings& settings, std::int32_t pages) {
  RankingOptions options;
  options.page_count = pages;
  options.page_count_text = std::to_string(pages);
  options.search_address_parts = settings.search_address_parts;
  options.sort_choice = [] { return Text("77"); };
  apply_ranking_settings(settings, options);
  // Set after apply_ranking_settings, so this value replaces whatever the settings put into the
  // request template.
  options.request_template.poll_count = 1;
  return options;
}

// The search pages go to a server standing in as the proxy: it sees the configured
// headers and credentials, and serves a markup only the configured pattern reads.
TEST(RankingSettings, RequestsAndRulesOfTheSettingsShapeTheRun) {
  LocalServer proxy;
  proxy.server().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        "<ul><li data-code=\"" + kOther + "\"></li><li data-code=\"" + kItemCode + "\"></li></ul>",
        "text/html");
  });
  proxy.start();
  // Address parts 0, 1 and 2 are joined with the keyword, the sort choice and the page number. The
  // proxy points at the local server's port, and the listing pattern captures each data-code
  // value.
  const Settings settings = settings_from(
      "[" + gbk("搜索地址") + "]\r\n0=http://search.example/s?k=\r\n1=&o=\r\n2=&p=\r\n[" +
      gbk("请求") + "]\r\nCookie=sid=42\r\nUser-Agent=Mozilla/5.0 (X11)\r\n" +
      "Referer=http://search.example/\r\n" + gbk("代理=127.0.0.1:") + std::to_string(proxy.port()) +
      gbk("\r\n代理用户=seller\r\n代理密码=p:w\r\n") + "[" + gbk("规则") + "]\r\n" +
      gbk("拍拍列表=<li data-code=\"([A-Z0-9]+)\"\r\n"));
  // A rejected value would fall back to its default, and the run would then not show what the file
  // asked for.
  ASSERT_TRUE(settings.problems.empty());

  WorkerPool pool;
  const RankingResult result =
      run_ranking({paipai_row("dress")}, paipai_options(settings, 1), {}, pool);
  ASSERT_EQ(result.outcomes.size(), 1u);
  // The configured pattern finds kOther first and kItemCode second, so the tracked item is
  // reported on page 1 at position 2.
  EXPECT_EQ(result.outcomes[0].text, gbk("1页第2个"));

  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 1u);
  // Through a proxy the request target is the whole address: part 0 plus the keyword dress, part 1
  // plus the sort choice 77, then part 2 plus page 1.
  EXPECT_EQ(requests[0].target, "http://search.example/s?k=dress&o=77&p=1");
  // Basic credentials built from the configured user and password; the colon inside the password
  // is carried along.
  EXPECT_EQ(requests[0].header("Proxy-Authorization"), "Basic c2VsbGVyOnA6dw==");
  EXPECT_EQ(requests[0].header("Cookie"), "sid=42");
  EXPECT_EQ(requests[0].header("User-Agent"), "Mozilla/5.0 (X11)");
  EXPECT_EQ(requests[0].header("Referer"), "http://search.example/");
}

// The plain fetch, noting when each request went out and to which address.
class RequestClock : public PageSource {
 public:
  // Stamps the time before the page is fetched. The mutex is needed because the worker pool
  // fetches several pages at once.
  FetchedPage fetch(const PageRequest& request) override {
    {
      std::lock_guard lock(mutex_);
      sent_.emplace_back(Clock::now(), request.address);
    }
    return direct_page_source().fetch(request);
  }
  // When the first and the last request whose address holds `keyword` went out.
  std::pair<Clock::time_point, Clock::time_point> span_of(const Text& keyword) const {
    std::lock_guard lock(mutex_);
    std::vector<Clock::time_point> times;
    for (const auto& [time, address] : sent_) {
      // A substring match; each keyword of the test appears only in the addresses of its own row's
      // requests.
      if (address.find(keyword) != Text::npos) {
        times.push_back(time);
      }
    }
    return {*std::min_element(times.begin(), times.end()),
            *std::max_element(times.begin(), times.end())};
  }

 private:
  // Mutable so that the const span_of can lock it.
  mutable std::mutex mutex_;
  std::vector<std::pair<Clock::time_point, Text>> sent_;
};

TEST(RankingSettings, PagesInFlightAndThePauseBetweenRows) {
  FakeMarketplace market;
  // A 30 ms delay keeps pages in flight long enough to overlap, so the limit of 2 can actually be
  // reached.
  market.set_delay(std::chrono::milliseconds(30));
  testing::TempDir dir;
  market.write_settings(dir.path());
  const std::filesystem::path file = dir.file("店长设置.ini");
  // Appends a request section after the file the fake marketplace wrote, keeping its search
  // addresses and rules: 2 pages at once and 200 ms between rows.
  testing::write_file(file, testing::read_file(file) + "[" + gbk("请求") + "]\r\n" +
                                gbk("同时页数=2\r\n行间隔毫秒=200\r\n"));
  const Settings settings = load_settings(file);
  ASSERT_TRUE(settings.problems.empty());

  WorkerPool pool;
  RequestClock requests;
  RankingOptions options = paipai_options(settings, 4);
  options.page_source = &requests;
  const std::vector<Text> keywords = {"first-row", "second-row", "third-row"};
  // Taken before the run, so the first row's first request can be shown to go out well inside the
  // 200 ms pause.
  const auto start = Clock::now();
  run_ranking({paipai_row(keywords[0]), paipai_row(keywords[1]), paipai_row(keywords[2])}, options,
              {}, pool);
  EXPECT_LT(requests.span_of(keywords[0]).first - start, std::chrono::milliseconds(200))
      << "no pause before the first";
  for (size_t row = 1; row < keywords.size(); ++row) {
    // Measured from the last request of the row before to the first request of this row, so the
    // pause must fall between rows and not between pages.
    EXPECT_GE(requests.span_of(keywords[row]).first - requests.span_of(keywords[row - 1]).second,
              std::chrono::milliseconds(200))
        << row;
  }
  // Exactly 2 shows the limit was both reached and never exceeded.
  EXPECT_EQ(market.most_in_flight(), 2);
  // Three rows of different keywords, 4 pages each: 3 × 4 = 12 searches, with no page shared
  // between rows.
  EXPECT_EQ(market.searches().size(), 12u);
}

}  // namespace
}  // namespace shop
