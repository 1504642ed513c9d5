// SPDX-License-Identifier: GPL-3.0-or-later
// The window's runs send their digest too: after the list is saved, without making
// the window wait, and a channel that fails is reported in one message.

#include <gtest/gtest.h>

#include <QPushButton>

#include "lists/list_file.h"
#include "support/core/fake_marketplace.h"
#include "support/core/fake_robots.h"
#include "support/gui/recorders.h"
#include "support/gui/window_harness.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using testing::gbk;

const Text kCode = "9723820700000000040100000C465B4E";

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
  testing::write_file(
      folder / "拍拍排名.txt",
      format_list_text(
          {{"0", gbk("连衣裙"), "http://auction1.paipai.com/search/0/" + kCode + "-8B80.html", "",
            "", ""}}));
  market.set_paipai_page(gbk("连衣裙"), "9", 1, FakeMarketplace::paipai_page({kCode}));
  harness.start();
  harness.form().按钮2->click();
  market.set_paipai_page(gbk("连衣裙"), "9", 1, FakeMarketplace::paipai_page({}));
  market.set_paipai_page(gbk("连衣裙"), "9", 2, FakeMarketplace::paipai_page({"X", kCode}));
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

}  // namespace
}  // namespace shop
