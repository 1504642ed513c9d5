// SPDX-License-Identifier: GPL-3.0-or-later
// Alerts of check runs from the command line, and `alert-test`: the real executable
// against the fake marketplace, with real servers for every channel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <chrono>
#include <csignal>

#include "lists/list_file.h"
#include "support/core/fake_marketplace.h"
#include "support/core/fake_robots.h"
#include "support/gui/json_body.h"
#include "support/gui/mail_server.h"
#include "support/gui/session_bus.h"
#include "support/gui/shopkeeper_process.h"
#include "support/gui/window_harness.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using test_support::FakeRobots;
using testing::gbk;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::write_file;

// This is the item address that `write_list` stores for each row; the fake marketplace pages list
// the same ids.
std::string item_address(const std::string& id) {
  return "http://item.taobao.com/item.htm?id=" + id;
}

// A Taobao result page that lists `id` at `place` among other items.
std::string page_with(const std::string& id, int place) {
  // Fill ids are "9" followed by 1000+i (for example "91001" for i=1), so they never equal the ids
  // the tests track.
  std::vector<std::string> ids;
  for (int i = 1; i <= 40; ++i) {
    ids.push_back(i == place ? id : "9" + std::to_string(1000 + i));
  }
  return FakeMarketplace::taobao_page(ids);
}

// Each test gets its own fake marketplace, robot server and data directory. The second temporary
// directory serves as the runtime directory for environments without a session bus.
class CheckAlerts : public ::testing::Test {
 protected:
  FakeMarketplace market;
  FakeRobots robots;
  testing::TempDir directory;
  testing::TempDir runtime;

  // The settings with the fake marketplace's search addresses and an [提醒] section.
  void write_settings(const std::string& alert_lines) {
    // The marketplace settings are written first, and the alert section is appended to that file,
    // converted to GBK.
    market.write_settings(directory.path());
    const std::filesystem::path file = directory.file("店长设置.ini");
    write_file(file, testing::read_file(file) + gbk("[提醒]\r\n" + alert_lines));
  }
  void write_list(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<TrackedItem> items;
    for (const auto& [keyword, id] : rows) {
      // Each row gets its running index as key, a GBK keyword and the item address. The three
      // trailing fields are left empty.
      items.push_back({std::to_string(items.size()), gbk(keyword), item_address(id), "", "", ""});
    }
    write_file(directory.file("淘宝排名.txt"), format_list_text(items));
  }
  // Every row on page 1 of its keyword, where the run before finds it.
  void place_on_page_1(const std::vector<std::tuple<std::string, std::string, int>>& rows) {
    for (const auto& [keyword, id, place] : rows) {
      // Offset 0 is page 1 and offset 40 is page 2. Page 2 lists only 8001, so each row is found
      // on page 1 only.
      market.set_taobao_page(gbk(keyword), "", 0, page_with(id, place));
      market.set_taobao_page(gbk(keyword), "", 40, FakeMarketplace::taobao_page({"8001"}));
    }
  }
  // Two pages are searched, so an item absent from both reads as "不在2页内".
  testing::ShopkeeperRun check(const QProcessEnvironment& environment) {
    return testing::run_shopkeeper({"check", "taobao", "--pages", "2"}, directory.path(),
                                   environment);
  }
  // Without a session bus, the desktop channel has no notification service to reach.
  QProcessEnvironment no_bus() const {
    return testing::environment_without_session_bus(runtime.path());
  }
};

// A run with one page change, one small move, one large move, one fall-out and one
// failure sends exactly one digest to each channel, with its lines in order of
// importance; the same run again sends nothing.
TEST_F(CheckAlerts, OneDigestPerChannelAndNothingWhenNothingMoved) {
  // Every channel gets a real receiver: a mail server, and a private session bus with a
  // notification service whose address goes into the run's environment.
  testing::MailServer mail;
  testing::PrivateSessionBus bus;
  testing::NotificationService notifications(bus.address());
  write_settings("钉钉机器人=" + robots.url("/dingtalk?access_token=T") +
                 "\r\n钉钉加签=SEC1\r\n企业微信机器人=" + robots.url("/wecom?key=K") +
                 "\r\n网络钩子=" + robots.url("/hook") + "\r\n邮件服务器=" + mail.address() +
                 "\r\n收件人=owner@example.com\r\n发件人=shop@example.com\r\n");
  write_list(
      {{"连衣裙", "1001"}, {"T恤", "1002"}, {"毛衣", "1003"}, {"衬衫", "1004"}, {"外套", "1005"}});
  QProcessEnvironment environment = no_bus();
  environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(bus.address()));

  place_on_page_1({{"连衣裙", "1001", 3},
                   {"T恤", "1002", 3},
                   {"毛衣", "1003", 10},
                   {"衬衫", "1004", 1},
                   {"外套", "1005", 1}});
  const testing::ShopkeeperRun first = check(environment);
  EXPECT_EQ(first.exit_code, 0) << first.err;
  // The baseline run only records ranks; the robot server must not have been posted to.
  EXPECT_EQ(robots.post_count(), 0u) << "a first check is never an alert";

  // 连衣裙 moves from place 3 to place 45 (page 2, 5th), a page change of 42. T恤 moves 3→6, a small
  // move. 毛衣 disappears from both pages. 衬衫 gets 503 on every page. 外套 moves 1→30, a large move of
  // 29.
  market.set_taobao_page(gbk("连衣裙"), "", 0, page_with("2001", 1));
  market.set_taobao_page(gbk("连衣裙"), "", 40, page_with("1001", 5));
  market.set_taobao_page(gbk("T恤"), "", 0, page_with("1002", 6));
  market.set_taobao_page(gbk("毛衣"), "", 0, page_with("2003", 1));
  market.set_status(gbk("衬衫"), -1, 503);
  market.set_taobao_page(gbk("外套"), "", 0, page_with("1005", 30));
  // The second run finds the same ranks as the first, so it must add no posts. The counts checked
  // below must still be one per channel. Both runs exit 1 because 衬衫 failed.
  for (int run = 0; run < 2; ++run) {
    const testing::ShopkeeperRun moved = check(environment);
    EXPECT_EQ(moved.exit_code, 1) << "a row failed";
    EXPECT_THAT(moved.err, Not(HasSubstr("提醒")));
  }

  // The three changes counted are the fall-out, the page change and the large move. T恤's small
  // move is in neither the title nor the lines.
  const std::string title = "店长软件: 淘宝排名 3 项变化，1 项查询失败";
  // The lines run from fall-out to page change to large move, with the failure summary last.
  const std::vector<std::string> lines = {
      "毛衣 · 宝贝 1003: 1页第10个 → 不在2页内 (跌出)",
      "连衣裙 · 宝贝 1001: 1页第3个 → 2页第5个 (↓42)",
      "外套 · 宝贝 1005: 1页第1个 → 1页第30个 (↓29)",
      "查询失败 1 项：无法获取页面 1 项",
  };
  std::string body;
  for (const std::string& line : lines) {
    body += (body.empty() ? "" : "\n") + line;
  }
  // Both robots receive one text message whose content is the title line followed by the body.
  for (const char* robot : {"/dingtalk", "/wecom"}) {
    const auto posts = robots.posts_to(robot);
    ASSERT_EQ(posts.size(), 1u) << robot;
    const QJsonObject message = testing::json_body(posts[0])["text"].toObject();
    EXPECT_EQ(message["content"].toString().toStdString(), title + "\n" + body) << robot;
  }
  const auto hooks = robots.posts_to("/hook");
  ASSERT_EQ(hooks.size(), 1u);
  const QJsonArray rows = testing::json_body(hooks[0])["rows"].toArray();
  QStringList keys;
  for (const QJsonValue row : rows) {
    keys << row["item_key"].toString() + ":" + row["alert"].toString();
  }
  // Webhook rows follow the same order as the text lines, and the failed row is one of them.
  EXPECT_EQ(keys.join(' '), "1003:fell_out 1001:page_change 1005:large_move 1004:failed");

  const std::vector<QJsonObject> mails = mail.mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["subject"].toString().toStdString(), title);
  // Mail bodies use CRLF line ends and end with a line end, unlike the robot and notification
  // texts.
  EXPECT_EQ(mails[0]["body"].toString().toStdString(),
            QString::fromStdString(body + "\n").replace("\n", "\r\n").toStdString());

  const std::vector<testing::Notification> shown = notifications.notifications();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].summary.toStdString(), title);
  EXPECT_EQ(shown[0].body.toStdString(), body);
}

// Channels that fail or never answer are named once on standard error, with their
// reasons and without their tokens; the run's exit status and its list are as without
// them.
TEST_F(CheckAlerts, FailedDeliveryNeverChangesTheRun) {
  // A one-second timeout lets the silent robot time out quickly, while /fail answers with status
  // 500.
  write_settings("超时秒=1\r\n钉钉机器人=" + robots.url("/fail?access_token=TOKEN") +
                 "\r\n钉钉加签=SECRET\r\n企业微信机器人=" + robots.url("/silent?key=TOKEN") +
                 "\r\n");
  write_list({{"连衣裙", "1001"}});
  place_on_page_1({{"连衣裙", "1001", 3}});
  EXPECT_EQ(check(no_bus()).exit_code, 0);
  market.set_taobao_page(gbk("连衣裙"), "", 0, page_with("2001", 1));
  market.set_taobao_page(gbk("连衣裙"), "", 40, page_with("1001", 5));

  const testing::ShopkeeperRun run = check(no_bus());
  EXPECT_EQ(run.exit_code, 0);
  // Field 3 of the first row holds the new rank, saved even though no channel delivered.
  EXPECT_EQ(parse_list_text(testing::read_file(directory.file("淘宝排名.txt")))[0][3],
            gbk("2页第5个"));
  const QStringList err = QString::fromStdString(run.err).split('\n', Qt::SkipEmptyParts);
  // Both failures are reported together on a single line of standard error.
  ASSERT_EQ(err.size(), 1) << run.err;
  EXPECT_EQ(err[0].toStdString(), "提醒没有发出：钉钉机器人：服务器回答 500；企业微信机器人：超时");
  // Each robot did receive its single post, so the failures reported come from their answers.
  EXPECT_EQ(robots.posts_to("/fail").size() + robots.posts_to("/silent").size(), 2u);
}

// A check stopped by a signal still tells the moves of the rows it finished, which
// the list and the history hold; the row it gave up is in no digest, and the exit
// status names the signal as before.
TEST_F(CheckAlerts, AStoppedCheckSendsTheDigestOfTheFinishedRows) {
  // Desktop notifications are off, so the webhook is the only channel.
  write_settings("桌面通知=否\r\n网络钩子=" + robots.url("/hook") + "\r\n");
  write_list({{"连衣裙", "1001"}, {"T恤", "1002"}, {"毛衣", "1003"}});
  place_on_page_1({{"连衣裙", "1001", 3}, {"T恤", "1002", 3}, {"毛衣", "1003", 3}});
  ASSERT_EQ(check(no_bus()).exit_code, 0);

  market.set_taobao_page(gbk("连衣裙"), "", 0, page_with("2001", 1));
  market.set_taobao_page(gbk("连衣裙"), "", 40, page_with("1001", 5));
  market.set_taobao_page(gbk("T恤"), "", 0, page_with("2002", 1));
  // T恤's page 1 answers only after 1.5 s, so the signal arrives while the second row is still
  // being fetched. 毛衣 is never reached.
  market.set_page_delay(gbk("T恤"), 0, std::chrono::milliseconds(1500));
  const std::size_t searched_before = market.searches_for(gbk("T恤")).size();
  const std::unique_ptr<QProcess> process =
      testing::start_shopkeeper({"check", "taobao", "--pages", "2"}, directory.path(), no_bus());
  // A new search for T恤 shows that 连衣裙 is finished and T恤 has begun.
  ASSERT_TRUE(testing::wait_until(
      [&] { return market.searches_for(gbk("T恤")).size() > searched_before; }));
  testing::send_signal(*process, SIGTERM);
  const testing::ShopkeeperRun run = testing::finish_shopkeeper(*process);

  // 143 is 128 plus SIGTERM's number 15.
  EXPECT_EQ(run.exit_code, 143) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("提醒")));
  const auto hooks = robots.posts_to("/hook");
  ASSERT_EQ(hooks.size(), 1u);
  const QJsonArray rows = testing::json_body(hooks[0])["rows"].toArray();
  // Only the finished row 连衣裙 appears in the digest; T恤 was given up.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]["item_key"].toString(), "1001");
  EXPECT_EQ(rows[0]["alert"].toString(), "page_change");
  EXPECT_EQ(parse_list_text(testing::read_file(directory.file("淘宝排名.txt")))[0][3],
            gbk("2页第5个"));
}

TEST_F(CheckAlerts, AlertTestTriesEveryChannel) {
  const auto alert_test = [this] {
    return testing::run_shopkeeper({"alert-test"}, directory.path(), no_bus());
  };
  write_settings("桌面通知=否\r\n网络钩子=" + robots.url("/hook") + "\r\n");
  testing::ShopkeeperRun run = alert_test();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "网络钩子：已发送\n");
  ASSERT_EQ(robots.posts_to("/hook").size(), 1u);
  const QJsonObject sample = testing::json_body(robots.posts_to("/hook")[0]);
  // The test message carries three sample rows.
  EXPECT_EQ(sample["rows"].toArray().size(), 3);

  // Desktop notification is not disabled here, but the environment has no bus. The DingTalk value
  // is a bare host name rather than a robot address.
  write_settings("网络钩子=" + robots.url("/hook") + "\r\n企业微信机器人=" +
                 robots.url("/fail?key=TOKEN") + "\r\n钉钉机器人=oapi.dingtalk.com\r\n");
  run = alert_test();
  // One failing channel makes the exit status 1, even though the webhook was sent.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(
      run.out,
      "桌面通知：未发送，没有桌面通知服务\n企业微信机器人：服务器回答 500\n网络钩子：已发送\n");
  // The DingTalk setting is reported on standard error under its section and key, and it has no
  // line on standard output.
  EXPECT_THAT(run.err, HasSubstr("[提醒] 钉钉机器人"));
  EXPECT_THAT(run.out + run.err, Not(HasSubstr("TOKEN")));

  // With every channel off or unset there is nothing to try. The run fails with one message and
  // prints nothing on standard output.
  write_settings("桌面通知=否\r\n");
  run = alert_test();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "店长设置.ini 的 [提醒] 中没有设置任何提醒渠道\n");
}

}  // namespace
}  // namespace shop
