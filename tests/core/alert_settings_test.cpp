// SPDX-License-Identifier: GPL-3.0-or-later
// [提醒] of the settings file: thresholds, channels, and values that cannot be used.

#include "config/alert_settings.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using testing::gbk;
using testing::TempDir;
using testing::write_file;

Settings load_alerts(const std::string& utf8_lines) {
  TempDir dir;
  write_file(dir.file("s.ini"), gbk("[提醒]\r\n" + utf8_lines));
  return load_settings(dir.file("s.ini"));
}

Text all_problems(const Settings& settings) {
  Text joined;
  for (const Text& problem : settings.problems) {
    joined += problem + "\n";
  }
  return joined;
}

TEST(AlertSettings, WithoutTheSectionOnlyTheDesktopIsOn) {
  const AlertSettings alerts = load_alerts("").alerts;
  EXPECT_EQ(alerts.rank_change, 10);
  EXPECT_TRUE(alerts.page_changes && alerts.fall_outs && alerts.failures && alerts.desktop);
  EXPECT_FALSE(alerts.mail_on());
  EXPECT_EQ(alerts.dingtalk_webhook + alerts.wecom_webhook + alerts.webhook, "");
  EXPECT_EQ(alerts.timeout_seconds, 10);
}

TEST(AlertSettings, EveryChannelAsASellerWritesIt) {
  const Settings settings = load_alerts(
      "名次变化=5\r\n翻页=否\r\n跌出=是\r\n失败=否\r\n桌面通知=否\r\n超时秒=3\r\n"
      "邮件服务器=smtps://smtp.qq.com:465\r\n邮件用户=12345@qq.com\r\n邮件密码=abcdefgh\r\n"
      "收件人=a@example.com， b@example.com;c@example.com\r\n"
      "钉钉机器人=https://oapi.dingtalk.com/robot/send?access_token=T1\r\n钉钉加签=SEC1\r\n"
      "企业微信机器人=https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=K1\r\n"
      "网络钩子=http://127.0.0.1:8080/hook\r\n");
  EXPECT_EQ(all_problems(settings), "");
  const AlertSettings& alerts = settings.alerts;
  EXPECT_EQ(alerts.rank_change, 5);
  EXPECT_FALSE(alerts.page_changes);
  EXPECT_TRUE(alerts.fall_outs);
  EXPECT_FALSE(alerts.failures);
  EXPECT_FALSE(alerts.desktop);
  EXPECT_EQ(alerts.timeout_seconds, 3);
  ASSERT_TRUE(alerts.mail_on());
  EXPECT_EQ(alerts.mail.server, "smtps://smtp.qq.com:465");
  EXPECT_EQ(alerts.mail.sender, "12345@qq.com") << "the user stands in for a missing sender";
  EXPECT_EQ(alerts.mail.recipients,
            (std::vector<Text>{"a@example.com", "b@example.com", "c@example.com"}));
  EXPECT_EQ(alerts.dingtalk_webhook, "https://oapi.dingtalk.com/robot/send?access_token=T1");
  EXPECT_EQ(alerts.dingtalk_secret, "SEC1");
  EXPECT_EQ(alerts.wecom_webhook, "https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=K1");
  EXPECT_EQ(alerts.webhook, "http://127.0.0.1:8080/hook");
}

// Each unusable value is named once by its key, never quoted (addresses carry tokens),
// and leaves its channel off or its default in place.
TEST(AlertSettings, UnusableValuesAreNamedAndTurnTheirChannelOff) {
  const std::string mail = "邮件服务器=smtp://127.0.0.1:25\r\n发件人=shop@example.com\r\n";
  const struct {
    std::string lines;
    std::string named_key;
    std::function<bool(const AlertSettings&)> kept;
  } cases[] = {
      {"名次变化=ten\r\n", "名次变化", [](auto& a) { return a.rank_change == 10; }},
      {"名次变化=-3\r\n", "名次变化", [](auto& a) { return a.rank_change == 10; }},
      {"翻页=maybe\r\n", "翻页", [](auto& a) { return a.page_changes; }},
      {"超时秒=0\r\n", "超时秒", [](auto& a) { return a.timeout_seconds == 10; }},
      {"邮件服务器=smtp.qq.com:465\r\n收件人=a@b.cn\r\n发件人=c@d.cn\r\n", "邮件服务器",
       [](auto& a) { return !a.mail_on(); }},
      {"邮件服务器=https://mail.example.com\r\n收件人=a@b.cn\r\n发件人=c@d.cn\r\n", "邮件服务器",
       [](auto& a) { return !a.mail_on(); }},
      {mail + "收件人=a@b.cn\r\n", "", [](auto& a) { return a.mail_on(); }},
      {mail + "收件人=Boss <boss@example.com>\r\n", "收件人", [](auto& a) { return !a.mail_on(); }},
      {mail + "收件人=a@b.cn%0d%0aBcc:x@y.cn\r\n", "收件人", [](auto& a) { return !a.mail_on(); }},
      {mail, "邮件服务器", [](auto& a) { return !a.mail_on(); }},
      {"邮件服务器=smtp://127.0.0.1\r\n邮件用户=seller\r\n收件人=a@b.cn\r\n", "邮件服务器",
       [](auto& a) { return !a.mail_on(); }},
      {"钉钉机器人=oapi.dingtalk.com/robot/send?access_token=TOKEN\r\n", "钉钉机器人",
       [](auto& a) { return a.dingtalk_webhook.empty(); }},
      {"钉钉机器人=ftp://host/TOKEN\r\n", "钉钉机器人",
       [](auto& a) { return a.dingtalk_webhook.empty(); }},
      {"钉钉加签=SECTOKEN\r\n", "钉钉加签", [](auto& a) { return a.dingtalk_webhook.empty(); }},
      {"企业微信机器人=https://\r\n", "企业微信机器人",
       [](auto& a) { return a.wecom_webhook.empty(); }},
      {"企业微信机器人=https://user:TOKEN@host/\r\n", "企业微信机器人",
       [](auto& a) { return a.wecom_webhook.empty(); }},
      {"网络钩子=javascript:alert('TOKEN')\r\n", "网络钩子",
       [](auto& a) { return a.webhook.empty(); }},
      {"网络钩子=http://host/a b?TOKEN\r\n", "网络钩子", [](auto& a) { return a.webhook.empty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const Settings settings = load_alerts(c.lines);
    const Text problems = all_problems(settings);
    if (c.named_key.empty()) {
      EXPECT_EQ(problems, "");
    } else {
      EXPECT_EQ(settings.problems.size(), 1u) << problems;
      EXPECT_NE(problems.find("[" + gbk("提醒") + "] " + gbk(c.named_key)), Text::npos) << problems;
    }
    EXPECT_EQ(problems.find("TOKEN"), Text::npos) << "a value is never repeated";
    EXPECT_TRUE(c.kept(settings.alerts));
  }
}

}  // namespace
}  // namespace shop
