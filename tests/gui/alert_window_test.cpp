// SPDX-License-Identifier: GPL-3.0-or-later
// The window's runs send their digest too: after the list is saved, without making
// the window wait, and a channel that fails is reported in one message.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>
#include <chrono>

#include "lists/list_file.h"
#include "support/core/fake_marketplace.h"
#include "support/core/fake_robots.h"
#include "support/core/item_addresses.h"
#include "support/gui/json_body.h"
#include "support/gui/recorders.h"
#include "support/gui/window_harness.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using testing::gbk;
using testing::kItemCode;

TEST(AlertWindow, ARunSendsItsDigestAndReportsAFailedChannelOnce) {
  FakeMarketplace market;
  test_support::FakeRobots robots;
  testing::WindowHarness harness;
  testing::MessageRecorder messages;
  const std::filesystem::path folder = harness.directory().path();
  market.write_settings(folder);
  testing::write_file(folder / "店长设置.ini",
                      testing::read_file(folder / "店长设置.ini") +
                          gbk("[提醒]\r\n桌面通知=否\r\n网络钩子=" + robots.url("/hook") +
                              "\r\n企业微信机器人=" + robots.url("/fail?key=TOKEN") + "\r\n"));
  testing::write_file(folder / "排名.txt", gbk("[组合框]\r\n组合框1=2\r\n[单选框]\r\n信用=真\r\n"));
  testing::write_file(folder / "拍拍排名.txt",
                      format_list_text({{"0", gbk("连衣裙"),
                                         testing::paipai_item_address(kItemCode), "", "", ""}}));
  market.set_paipai_page(gbk("连衣裙"), "9", 1, FakeMarketplace::paipai_page({kItemCode}));
  harness.start();
  harness.form().按钮2->click();
  market.set_paipai_page(gbk("连衣裙"), "9", 1, FakeMarketplace::paipai_page({}));
  market.set_paipai_page(gbk("连衣裙"), "9", 2, FakeMarketplace::paipai_page({"X", kItemCode}));
  harness.form().按钮2->click();

  ASSERT_TRUE(testing::wait_until([&] { return robots.post_count() == 2; }));
  const std::vector<Message> shown = [&] {
    std::vector<Message> taken;
    testing::wait_until([&] {
      for (Message& message : messages.take()) {
        taken.push_back(message);
      }
      return !taken.empty();
    });
    return taken;
  }();
  EXPECT_EQ(shown, (std::vector<Message>{
                       {gbk("提醒没有发出：\n企业微信机器人：服务器回答 500"), gbk("提醒"), 64}}));
  EXPECT_NE(robots.posts_to("/hook")[0].body.find("\"alert\":\"page_change\""), std::string::npos);
  EXPECT_EQ(parse_list_text(testing::read_file(folder / "拍拍排名.txt"))[0][3], gbk("2页第2个"));
}

// Paipai rows checked twice from the window, the first run finding each item on page
// 1 (a first check is never an alert), for the tests of a window that closes.
class ClosingWindow : public ::testing::Test {
 protected:
  FakeMarketplace market;
  test_support::FakeRobots robots;
  testing::WindowHarness harness;

  void first_run(const std::vector<Text>& keywords, const std::string& hook_path) {
    const std::filesystem::path folder = harness.directory().path();
    market.write_settings(folder);
    testing::write_file(
        folder / "店长设置.ini",
        testing::read_file(folder / "店长设置.ini") +
            gbk("[提醒]\r\n桌面通知=否\r\n网络钩子=" + robots.url(hook_path) + "\r\n"));
    testing::write_file(folder / "排名.txt",
                        gbk("[组合框]\r\n组合框1=2\r\n[单选框]\r\n信用=真\r\n"));
    std::vector<TrackedItem> rows;
    for (const Text& keyword : keywords) {
      const Text code = item_code(keyword);
      rows.push_back(
          {std::to_string(rows.size()), keyword, testing::paipai_item_address(code), "", "", ""});
      market.set_paipai_page(keyword, "9", 1, FakeMarketplace::paipai_page({code}));
    }
    testing::write_file(folder / "拍拍排名.txt", format_list_text(rows));
    harness.start();
    harness.form().按钮2->click();
  }
  // The row of `keyword` moves to page 2 for the next run.
  void move_to_page_2(const Text& keyword) {
    market.set_paipai_page(keyword, "9", 1, FakeMarketplace::paipai_page({}));
    market.set_paipai_page(keyword, "9", 2,
                           FakeMarketplace::paipai_page({"X", item_code(keyword)}));
  }
  static Text item_code(const Text& keyword) { return kItemCode.substr(0, 31) + keyword; }
};

// Closing the window while the second of three rows is checked: before the process
// is asked to end, the digest of the finished row has gone out, once.
TEST_F(ClosingWindow, MidRunTheDigestOfTheFinishedRowsGoesOut) {
  first_run({"A", "B", "C"}, "/hook");
  move_to_page_2("A");
  move_to_page_2("B");
  market.set_page_delay("B", 1, std::chrono::milliseconds(1500));
  const std::size_t searched_before = market.searches_for("B").size();
  std::size_t posts_at_close = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (harness.exit_requests().empty() && market.searches_for("B").size() > searched_before) {
      harness.window().close();
      posts_at_close = robots.post_count();
    }
  });
  poll.start(5);
  harness.form().按钮2->click();
  poll.stop();

  EXPECT_EQ(harness.exit_requests(), std::vector<int>{0});
  EXPECT_EQ(posts_at_close, 1u);
  harness.stop();  // waits for anything the stopped run might still have sent
  const auto hooks = robots.posts_to("/hook");
  ASSERT_EQ(hooks.size(), 1u);
  const QJsonArray rows = testing::json_body(hooks[0])["rows"].toArray();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]["item_key"].toString().toStdString(), item_code("A"));
  EXPECT_EQ(rows[0]["alert"].toString(), "page_change");
}

// A digest still on its way when the window closes arrives before the process is
// asked to end.
TEST_F(ClosingWindow, ADigestOnItsWayArrivesFirst) {
  first_run({"A"}, "/slow");
  move_to_page_2("A");
  harness.form().按钮2->click();
  harness.window().close();
  EXPECT_EQ(harness.exit_requests(), std::vector<int>{0});
  const auto posts = robots.posts_to("/slow");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_NE(posts[0].body.find("\"alert\":\"page_change\""), std::string::npos)
      << "recorded as the answer went out";
}

}  // namespace
}  // namespace shop
