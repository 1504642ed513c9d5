// SPDX-License-Identifier: GPL-3.0-or-later
// What a run's digest holds: which rows are worth an alert, in which order, and the
// texts the channels send.

#include <gtest/gtest.h>

#include <map>

#include "alerts/alert_observer.h"
#include "alerts/json_text.h"
#include "alerts/mail_message.h"
#include "alerts/robot_channels.h"
#include "alerts/webhook_channel.h"
#include "support/core/temp_dir.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

using testing::gbk;
using Kind = RowOutcome::Kind;

RowOutcome found(std::int64_t page, int place) {
  RowOutcome outcome;
  outcome.kind = Kind::found;
  outcome.page = page;
  outcome.place = place;
  outcome.text = gbk(std::to_string(page) + "页第" + std::to_string(place) + "个");
  return outcome;
}
RowOutcome not_within(int pages) {
  RowOutcome outcome;
  outcome.text = gbk("不在" + std::to_string(pages) + "页内");
  return outcome;
}
RowOutcome failed(FailureReason reason = FailureReason::network) {
  return failed_outcome(reason);
}

PastChecks seen(RowOutcome last_seen) {
  return {true, false, last_seen};
}
// The last check failed; the one before saw `last_seen`.
PastChecks failed_after(RowOutcome last_seen) {
  return {true, true, last_seen};
}
PastChecks never_checked() {
  return {false, false, std::nullopt};
}

TEST(AlertRules, WhatACheckIsWorth) {
  AlertSettings defaults;
  AlertSettings no_pages;
  no_pages.page_changes = false;
  AlertSettings no_moves;
  no_moves.rank_change = 0;
  AlertSettings quiet;
  quiet.fall_outs = false;
  quiet.failures = false;
  const PastChecks only_failed{true, true, std::nullopt};
  const PastChecks failed_after_page_1 = failed_after(found(1, 3));
  const std::optional<AlertKind> none;
  const struct {
    const char* what;
    PastChecks past;
    RowOutcome now;
    AlertSettings rules;
    std::optional<AlertKind> expected;
  } cases[] = {
      {"a first check", never_checked(), found(5, 1), defaults, none},
      {"a first check that failed", never_checked(), failed(), defaults, none},
      {"first seen after failures", only_failed, found(1, 1), defaults, none},
      {"to another page", seen(found(1, 3)), found(2, 5), defaults, AlertKind::page_change},
      {"one place, over a page edge", seen(found(1, 40)), found(2, 1), defaults,
       AlertKind::page_change},
      {"the same, page changes off", seen(found(1, 40)), found(2, 1), no_pages, none},
      {"a large move, page changes off", seen(found(1, 1)), found(3, 1), no_pages,
       AlertKind::large_move},
      {"a small move", seen(found(1, 3)), found(1, 6), defaults, none},
      {"a move of exactly the threshold", seen(found(1, 3)), found(1, 13), defaults,
       AlertKind::large_move},
      {"a climb of the threshold", seen(found(1, 13)), found(1, 3), defaults,
       AlertKind::large_move},
      {"moves off", seen(found(1, 1)), found(1, 40), no_moves, none},
      {"fell out", seen(found(1, 3)), not_within(10), defaults, AlertKind::fell_out},
      {"came back", seen(not_within(10)), found(9, 9), defaults, AlertKind::came_back},
      {"still not within", seen(not_within(10)), not_within(5), defaults, none},
      {"fall-outs off", seen(found(1, 3)), not_within(10), quiet, none},
      {"failed now", seen(found(1, 3)), failed(), defaults, AlertKind::failed},
      {"failures off", seen(found(1, 3)), failed(), quiet, none},
      {"failed again", failed_after_page_1, failed(), defaults, none},
      {"seen again where it was before failing", failed_after_page_1, found(1, 3), defaults, none},
      {"moved since it was last seen", failed_after_page_1, found(3, 3), defaults,
       AlertKind::page_change},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(alert_kind(c.past, c.now, 40, c.rules), c.expected) << c.what;
  }
}

class FakePastChecks : public PastCheckSource {
 public:
  std::map<std::pair<Text, Text>, PastChecks> checks;

  PastChecks past_checks(Marketplace, const Text& keyword, const Text& item_key) override {
    const auto found = checks.find({keyword, item_key});
    return found == checks.end() ? PastChecks{} : found->second;
  }
};

TrackedItem taobao_row(const std::string& keyword, const std::string& id) {
  return {"0", gbk(keyword), "http://item.taobao.com/item.htm?id=" + id, "", "", ""};
}

struct CheckedRow {
  TrackedItem row;
  PastChecks past;
  RowOutcome now;
};

Digest run_digest(const std::vector<CheckedRow>& rows, const AlertSettings& rules = {}) {
  FakePastChecks history;
  for (const CheckedRow& checked : rows) {
    history.checks[{checked.row[1], item_key_of(Marketplace::taobao, checked.row[2])}] =
        checked.past;
  }
  AlertObserver observer(Marketplace::taobao, rules, ScanRules{}, history);
  for (size_t i = 0; i < rows.size(); ++i) {
    observer.row_started(static_cast<int>(i), rows[i].row, 3);
    observer.row_finished(static_cast<int>(i), rows[i].row, rows[i].now);
  }
  return observer.digest();
}

TEST(AlertDigest, MostImportantFirstWithOneLineForAllFailures) {
  const Digest digest = run_digest({
      {taobao_row("针织衫", "1"), seen(found(1, 1)), found(1, 12)},      // large move 11
      {taobao_row("连衣裙", "123456"), seen(found(1, 3)), found(2, 5)},  // page change
      {taobao_row("半身裙", "2"), seen(found(1, 5)), found(1, 8)},       // small move
      {taobao_row("T恤", "3"), seen(found(1, 3)), failed(FailureReason::blocked)},
      {taobao_row("毛衣", "4"), seen(found(2, 1)), not_within(3)},
      {taobao_row("衬衫", "5"), seen(found(1, 1)), found(1, 31)},  // large move 30
      {taobao_row("外套", "6"), seen(found(1, 1)), failed()},
      {taobao_row("新品", "7"), never_checked(), found(1, 1)},  // first check
  });
  const DigestText text = digest_text(digest);
  EXPECT_EQ(text.title, "店长软件: 淘宝排名 4 项变化，2 项查询失败");
  EXPECT_EQ(text.lines, (std::vector<std::string>{
                            "毛衣 · 宝贝 4: 2页第1个 → 不在3页内 (跌出)",
                            "连衣裙 · 宝贝 123456: 1页第3个 → 2页第5个 (↓42)",
                            "衬衫 · 宝贝 5: 1页第1个 → 1页第31个 (↓30)",
                            "针织衫 · 宝贝 1: 1页第1个 → 1页第12个 (↓11)",
                            "查询失败 2 项：登录页 1 项，无法获取页面 1 项",
                        }));

  EXPECT_TRUE(run_digest({{taobao_row("连衣裙", "1"), seen(found(1, 3)), found(1, 3)},
                          {taobao_row("T恤", "2"), failed_after(found(1, 1)), failed()}})
                  .empty())
      << "nothing moved and nothing newly failed: nothing to send";
  const Digest climbed = run_digest({{taobao_row("连衣裙", "1"), seen(not_within(5)), found(1, 2)},
                                     {taobao_row("T恤", "2"), seen(found(3, 1)), found(1, 1)}});
  EXPECT_EQ(digest_text(climbed).lines,
            (std::vector<std::string>{"连衣裙 · 宝贝 1: 不在5页内 → 1页第2个 (重新上榜)",
                                      "T恤 · 宝贝 2: 3页第1个 → 1页第1个 (↑80)"}));
  EXPECT_EQ(digest_text(run_digest({{taobao_row("T恤", "2"), seen(found(1, 1)), failed()}})).title,
            "店长软件: 淘宝排名 1 项查询失败");
}

// A keyword with a quote, a line break and markup stays on its line of the digest
// and inside its JSON string.
TEST(AlertDigest, TextsFromTheListCannotBreakAMessage) {
  const Digest digest =
      run_digest({{taobao_row("裙\"</b>\r\n第二行\t&", "9"), seen(found(1, 1)), found(2, 1)}});
  const DigestText text = digest_text(digest);
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], "裙\"</b>  第二行 & · 宝贝 9: 1页第1个 → 2页第1个 (↓40)");

  const std::string robot = robot_text_message(text, 2000);
  EXPECT_EQ(robot.find('\n'), std::string::npos);
  EXPECT_EQ(robot.find('<'), std::string::npos);
  EXPECT_NE(robot.find(R"(裙\"\u003c/b\u003e  第二行 \u0026)"), std::string::npos) << robot;
  const std::string hook = webhook_message(digest, 10);
  EXPECT_NE(hook.find(R"("keyword":"裙\"\u003c/b\u003e\r\n第二行\t\u0026")"), std::string::npos)
      << "the webhook carries the keyword as it is, escaped: " << hook;
}

TEST(AlertDigest, JsonStrings) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"", R"("")"},
      {"连衣裙", R"("连衣裙")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\t\x01\x7f", R"("\n\r\t\u0001\u007f")"},
      {"<script>&", R"("\u003cscript\u003e\u0026")"},
      {"a\u2028b\u2029", R"("a\u2028b\u2029")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_string(c.text), c.json);
  }
}

// 10,000 rows: each channel's message stays within its limit and says how many lines
// it left out.
TEST(AlertDigest, AHugeDigestIsCutAndSaysHowMuchIsMissing) {
  std::vector<CheckedRow> rows;
  for (int i = 0; i < 10000; ++i) {
    rows.push_back(
        {taobao_row("连衣裙", std::to_string(100000 + i)), seen(found(1, 1)), found(3, 1)});
  }
  const Digest digest = run_digest(rows);
  const DigestText text = digest_text(digest);
  ASSERT_EQ(text.lines.size(), 10000u);

  const std::string fitted = fitted_lines(text.lines, 2000);
  EXPECT_LE(fitted.size(), 2000u);
  const size_t shown = std::count(fitted.begin(), fitted.end(), '\n');
  EXPECT_GT(shown, 10u);
  EXPECT_TRUE(fitted.ends_with("…… 另有 " + std::to_string(10000 - shown) + " 行未列出"))
      << fitted.substr(fitted.rfind('\n'));
  EXPECT_EQ(fitted_lines({"a", "b"}, 3), "a\nb") << "what fits exactly is not cut";

  const std::string robot = robot_text_message(text, 2000);
  EXPECT_LE(robot.size(), 2100u);
  const std::string hook = webhook_message(digest, 1000);
  EXPECT_TRUE(hook.ends_with(R"(],"omitted":9000})"));
}

TEST(AlertChannels, DingTalkSignature) {
  // Computed with Python's hmac, hashlib and base64 modules.
  EXPECT_EQ(dingtalk_signature("SEC0123456789abcdef", 1765526400000),
            "zgRhIfWzNNudINGdlaViunSGeMF4R/yB9HtkFfUtsm4=");
  EXPECT_EQ(dingtalk_signed_address("https://oapi.dingtalk.com/robot/send?access_token=T",
                                    "SEC0123456789abcdef", 1765526400000),
            "https://oapi.dingtalk.com/robot/send?access_token=T&timestamp=1765526400000"
            "&sign=zgRhIfWzNNudINGdlaViunSGeMF4R%2FyB9HtkFfUtsm4%3D");
}

TEST(AlertChannels, MailHeaders) {
  EXPECT_EQ(mail_date(1765526405), "Fri, 12 Dec 2025 08:00:05 +0000");
  const std::string words = encoded_header_text(std::string(40, 'a') + "店长软件店长软件店长软件");
  size_t start = 0;
  while (start < words.size()) {
    const size_t end = std::min(words.find("\r\n ", start), words.size());
    EXPECT_LE(end - start, 75u);
    EXPECT_TRUE(words.substr(start).starts_with("=?UTF-8?B?"));
    start = end + 3;
  }
}

}  // namespace
}  // namespace shop
