// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/page_classification.h"

#include <gtest/gtest.h>

#include "support/core/fake_marketplace.h"
#include "support/core/item_addresses.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using testing::gbk;
using testing::kItemCode;

struct PageCase {
  const char* what;
  Marketplace marketplace;
  FetchedPage answer;
  PageKind kind;
  int place;
  Text marker;
};

ScanRules rules_with_no_results() {
  ScanRules rules;
  rules.paipai_no_results = gbk("没有找到");
  rules.taobao_no_results = gbk("没有找到");
  return rules;
}

// Each kind of page, and the pages that could be taken for another: a listing wins
// over a block marker only when it is the item's; the Taobao listings count inside
// the result block alone; a body that starts with a zero byte holds nothing.
TEST(PageClassification, KindsOfPages) {
  const std::string login = gbk("<title>淘宝网 - 登录</title> 请登录后再搜索");
  const std::vector<PageCase> cases = {
      {"paipai listing",
       Marketplace::paipai,
       {FakeMarketplace::paipai_page({"A1", kItemCode}), 200},
       PageKind::listing,
       2,
       ""},
      {"taobao listing",
       Marketplace::taobao,
       {FakeMarketplace::taobao_page({"1", kItemCode}), 200},
       PageKind::listing,
       2,
       ""},
      {"ids outside the block",
       Marketplace::taobao,
       {FakeMarketplace::taobao_page({}, {kItemCode}), 200},
       PageKind::unrecognised,
       0,
       ""},
      {"login page",
       Marketplace::taobao,
       {login, 200},
       PageKind::blocked,
       0,
       gbk("<title>淘宝网 - 登录</title>")},
      {"item listed beside a marker",
       Marketplace::taobao,
       {FakeMarketplace::taobao_page({kItemCode}) + login, 200},
       PageKind::listing,
       1,
       ""},
      {"others listed beside a marker",
       Marketplace::paipai,
       {FakeMarketplace::paipai_page({"A1"}) + gbk("请输入验证码"), 200},
       PageKind::blocked,
       0,
       gbk("请输入验证码")},
      {"no results",
       Marketplace::paipai,
       {gbk("<p>没有找到</p>"), 200},
       PageKind::no_results,
       0,
       gbk("没有找到")},
      {"changed markup",
       Marketplace::paipai,
       {"<div data-code=\"" + kItemCode + "\">", 200},
       PageKind::unrecognised,
       0,
       ""},
      {"binary bytes",
       Marketplace::taobao,
       {std::string("\0\x01\xFF nid\":\"1\"", 14), 200},
       PageKind::unrecognised,
       0,
       ""},
      {"error status",
       Marketplace::paipai,
       {FakeMarketplace::paipai_page({kItemCode}), 503},
       PageKind::not_fetched,
       0,
       ""},
      {"nothing came", Marketplace::paipai, {"", 0}, PageKind::not_fetched, 0, ""},
  };
  const ScanRules rules = rules_with_no_results();
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const PageReading reading = read_page(c.marketplace, c.answer, rules, kItemCode);
    EXPECT_EQ(reading.kind, c.kind);
    EXPECT_EQ(reading.place, c.place);
    EXPECT_EQ(reading.marker, c.marker);
  }
}

// Probing a page: every listing counted, the first keys kept in order.
TEST(PageClassification, CountsTheListingsAndKeepsTheFirstKeys) {
  std::vector<std::string> ids;
  for (int i = 1; i <= 12; ++i) {
    ids.push_back(std::to_string(i));
  }
  const PageReading reading = read_page(
      Marketplace::taobao, {FakeMarketplace::taobao_page(ids), 200}, ScanRules(), Text(), 10);
  EXPECT_EQ(reading.kind, PageKind::listing);
  EXPECT_EQ(reading.listings, 12);
  EXPECT_EQ(reading.first_keys,
            (std::vector<Text>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(classify_page(Marketplace::taobao, {"<html></html>", 200}, ScanRules()),
            PageKind::unrecognised);
}

// A page of 64 MiB without a listing or a marker is read to its end.
TEST(PageClassification, AHugePageIsReadToItsEnd) {
  std::string page(64u << 20, 'x');
  page.replace(page.size() - 20, 8, "nocaptcha");
  EXPECT_EQ(classify_page(Marketplace::taobao, {page, 200}, ScanRules()), PageKind::blocked);
  page.replace(page.size() - 20, 9, "dynamic:x");
  EXPECT_EQ(classify_page(Marketplace::taobao, {page, 200}, ScanRules()), PageKind::unrecognised);
}

}  // namespace
}  // namespace shop
