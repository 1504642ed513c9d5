// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <limits>
#include <random>

#include "ranking/search_scan.h"
#include "support/core/fake_marketplace.h"
#include "support/core/item_addresses.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using testing::gbk;
using testing::kItemCode;

// Tests for the helpers a ranking run uses to read result pages: parse_page_count, item codes and
// query values taken from addresses, search addresses built from pieces, result texts, and the
// scans that give an item's place on a Paipai or Taobao page. Most tests run a table of inputs
// through one function. The scan tests compare scan_paipai_listings, scan_taobao_listings and
// ListingPattern::scan, which search from a pattern's fixed prefix, with reference_codes, a plain
// Boost.Regex walk over the whole text, on random texts stitched from listing pieces. The last
// tests give oversized or heavily backtracking pages and expect them to count as pages without the
// item.
TEST(RankingScan, PageCountIsTheLeadingNumberOfTheBox) {
  // The leading digits after blanks are taken. A sign makes the count 0, and a value past int32 is
  // clamped: "7x9" gives 7, " +5" gives 0, and "99999999999999" gives 2147483647.
  const struct {
    Text text;
    std::int32_t count;
  } cases[] = {
      {"10", 10},
      {"   20", 20},
      {"30页", 30},
      {"7x9", 7},
      {"007", 7},
      {"0", 0},
      {"abc", 0},
      {"", 0},
      {"-5", 0},
      {" +5", 0},
      {"99999999999999", std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_page_count(c.text), c.count) << c.text;
  }
}

TEST(RankingScan, PaipaiItemCodeCandidates) {
  // A code is a run of 32 characters, and two runs joined by "-" give two candidates. The
  // 32-character run with small letters gives none.
  const struct {
    Text address;
    std::vector<Text> codes;
  } cases[] = {
      {testing::paipai_item_address(kItemCode), {kItemCode}},
      // A run of 40: its first 32 characters; the other 8 make no second code.
      {"http://a/" + kItemCode + "ABCDEFGH.html", {kItemCode}},
      {"http://a/" + kItemCode + "-" + kItemCode + ".html", {kItemCode, kItemCode}},
      {"http://a/9723820700000000040100000c465b4e.html", {}},
      {"http://a/none.html", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paipai_item_code_candidates(c.address), c.codes) << c.address;
  }
}

TEST(RankingScan, QueryValue) {
  // Only the text after the last "?" counts, split at "&". A part names the key only when it
  // splits at "=" into exactly the key, compared case-sensitively, and one value. So "id=" and
  // "id=1=2" are passed over, and "?id=9?a=1" gives "".
  const struct {
    Text address;
    Text key;
    Text value;
  } cases[] = {
      {"http://item.taobao.com/item.htm?spm=a&id=12345", "id", "12345"},
      {"http://x/?id=123&x=1", "id", "123"},
      {"http://x/id=5/item.htm", "id", ""},  // only in the path
      {"http://x/?a=1?id=7", "id", "7"},     // after the last "?"
      {"http://x/?id=9?a=1", "id", ""},
      {"http://x/?", "id", ""},
      {"http://x/?id=", "id", ""},           // one part only
      {"http://x/?id=1=2&id=3", "id", "3"},  // three parts are passed over
      {"http://x/?ID=123", "id", ""},        // keys are case-sensitive
      {"http://x/?&&id=4&", "id", "4"},
      {"http://x/?cid=1&id=2", "id", "2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(query_value(c.address, c.key), c.value) << c.address;
  }
}

TEST(RankingScan, SearchAddressesJoinThePieces) {
  // Pieces 0 to 2 make a Paipai address and pieces 3 and 4 a Taobao one; each takes the encoded
  // keyword and then the sort or offset.
  const std::vector<Text> parts = {"P0?k=", "&o=", "&p=", "T3?q=", "&s="};
  // The keyword is percent-encoded byte by byte from its GBK bytes, with the blank as %20; the
  // sort and the page number follow as given.
  EXPECT_EQ(paipai_search_address(parts, gbk("连衣裙 夏"), "77", 12),
            "P0?k=%C1%AC%D2%C2%C8%B9%20%CF%C4&o=77&p=12");
  // Taobao's s= is the offset of the page's first item, (page - 1) * 40: page 1 gives 0, page 3
  // gives 80 and page 20 gives 760. The sort text is appended unchanged.
  EXPECT_EQ(taobao_search_address(parts, "a/b", 1, ""), "T3?q=a%2Fb&s=0");
  EXPECT_EQ(taobao_search_address(parts, "k", 3, "&sort=credit-desc"),
            "T3?q=k&s=80&sort=credit-desc");
  EXPECT_EQ(taobao_search_address(parts, "k", 20, ""), "T3?q=k&s=760");
  // (2147483647 - 1) * 40 = 85899345840, which fits only if the product is taken in a type wider
  // than 32 bits.
  EXPECT_EQ(taobao_search_address(parts, "k", std::numeric_limits<std::int32_t>::max(), ""),
            "T3?q=k&s=85899345840")
      << "no overflow";
  EXPECT_EQ(paipai_search_address({}, "k", "77", 1), "k771") << "missing pieces are empty";
}

TEST(RankingScan, ResultTexts) {
  EXPECT_EQ(place_text(2, 15), gbk("2页第15个"));
  EXPECT_EQ(not_within_text("10"), gbk("不在10页内"));
  EXPECT_EQ(kCheckingPlaceholder, gbk("计算中..."));
}

// The place of the item with `key` on a result page.
struct PlaceCase {
  const char* name;
  Text page;
  Text key;
  // 1-based place among the listings on the page, or 0 when the key is not listed.
  int place;
};

TEST(RankingScan, PaipaiPlaceOnAResultPage) {
  const Text other = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  // The listing markup here carries a small-letter code, which is not counted, so the item's own
  // listing after it is still place 1.
  const Text lower_listing = "photo\" onmouseover=\"PP.goodsListProcess.zoomImg(this,'abc','x')";
  const Text any_dots =
      "photo\" onmouseover=\"PPxgoodsListProcess#zoomImg(this,'" + kItemCode + "','";
  // "listed twice" gives 2: the first listing of the key sets the place.
  const PlaceCase cases[] = {
      {"first", FakeMarketplace::paipai_page({kItemCode, other}), kItemCode, 1},
      {"third", FakeMarketplace::paipai_page({other, other, kItemCode}), kItemCode, 3},
      {"listed twice", FakeMarketplace::paipai_page({other, kItemCode, other, kItemCode}),
       kItemCode, 2},
      {"absent", FakeMarketplace::paipai_page({other, other}), kItemCode, 0},
      {"empty key", FakeMarketplace::paipai_page({other}), "", 0},
      {"empty page", "", kItemCode, 0},
      {"small letters are no listing", lower_listing + FakeMarketplace::paipai_page({kItemCode}),
       kItemCode, 1},
      {"the dots match any character", any_dots, kItemCode, 1},
      {"a code is compared whole", FakeMarketplace::paipai_page({kItemCode + "9"}), kItemCode, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paipai_listing_place(c.page, c.key), c.place) << c.name;
  }
}

TEST(RankingScan, TaobaoPlaceCountsTheResultBlockOnly) {
  std::vector<std::string> seven = {"1", "2", "3", "4", "5", "6", "777"};
  // The result block runs from "dynamic:" to the next "}}", as the marker cases show; without both
  // markers in that order no place is found. The id ends at its first quote, so "12\"3" is read as
  // 12.
  const PlaceCase cases[] = {
      {"seventh", FakeMarketplace::taobao_page(seven), "777", 7},
      {"outside the block", FakeMarketplace::taobao_page({"1", "777"}, {"777", "9"}), "777", 2},
      {"only outside", FakeMarketplace::taobao_page({"1"}, {"777"}), "777", 0},
      {"no end marker", "dynamic:{\"nid\":\"777\"}", "777", 0},
      {"end marker before start", "}}dynamic:{\"nid\":\"777\"", "777", 0},
      {"no start marker", "{\"nid\":\"777\"}}", "777", 0},
      {"shortest run to the quote", "dynamic:nid\":\"12\"3\"}}", "12", 1},
      // An address without an id names no listing, not even one with an empty id.
      {"empty key", FakeMarketplace::taobao_page({"1", ""}), "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(taobao_listing_place(c.page, c.key), c.place) << c.name;
  }
}

// The codes a plain Boost.Regex iteration over the whole text finds.
std::vector<std::string> reference_codes(const std::string& text, std::string_view pattern) {
  std::vector<std::string> codes;
  const boost::regex compiled{std::string(pattern)};
  // An exception from Boost.Regex, such as one raised when a match grows too complex, ends the
  // walk but keeps the codes found before it.
  try {
    for (boost::sregex_iterator it(text.begin(), text.end(), compiled), end; it != end; ++it) {
      // Group 1 is what the scans hand to their callback, so it is compared whatever the pattern
      // puts there.
      codes.push_back((*it)[1].str());
    }
  } catch (const std::exception&) {
  }
  return codes;
}

std::vector<std::string> scanned_codes(const std::string& text, bool paipai) {
  std::vector<std::string> codes;
  // Returning false lets the scan go on, so every listing is collected rather than only the first.
  const auto collect = [&codes](std::string_view code) {
    codes.emplace_back(code);
    return false;
  };
  paipai ? scan_paipai_listings(text, collect) : scan_taobao_listings(text, collect);
  return codes;
}

// Texts stitched from pieces of listings (whole, cut short, overlapping, with GBK
// bytes between them): scanning only at the fixed prefixes finds exactly what a
// search over the whole text finds.
TEST(RankingScan, PrefixScanFindsWhatTheWholeTextSearchFinds) {
  // Prefixes cut short, repeated and overlapping, lone quotes, small letters, two non-ASCII bytes
  // and a line break make near-matches that begin inside one another, where a prefix scan could
  // skip or double a match.
  const std::vector<std::string> paipai_pieces = {
      "photo\" onmouseover=\"PP.goodsListProcess.zoomImg(this,'",
      "photo\" onmouseover=\"PP",
      "photo\" onmouseover=\"photo\" onmouseover=\"PP",
      ".goodsListProcess.zoomImg(this,'",
      "ABC123",
      "','",
      "'",
      "abc",
      "\xC1\xAC",
      "\n",
      "photo",
  };
  const std::vector<std::string> taobao_pieces = {
      "nid\":\"", "nid\":\"nid\":\"", "\"", "123", "nid", "\":\"", "\xD2\xC2", "x", "\n",
  };
  // A fixed seed makes every run build the same texts, so a failing text comes back each time.
  std::mt19937 random(20261211);
  for (const bool paipai : {true, false}) {
    const std::vector<std::string>& pieces = paipai ? paipai_pieces : taobao_pieces;
    const std::string_view pattern = paipai ? kPaipaiListingPattern : kTaobaoListingPattern;
    for (int round = 0; round < 2000; ++round) {
      std::string text;
      // From 0 to 29 pieces, so empty texts are among those tried.
      const int count = static_cast<int>(random() % 30);
      for (int i = 0; i < count; ++i) {
        text += pieces[random() % pieces.size()];
      }
      ASSERT_EQ(scanned_codes(text, paipai), reference_codes(text, pattern))
          << (paipai ? "paipai: " : "taobao: ") << text;
    }
  }
}

TEST(RankingScan, PathologicalPagesCountAsPagesWithoutTheItem) {
  // 4 << 20 is 4194304 bytes: an id of x's that never closes inside the block, and a Paipai code
  // run with no closing quote. Both must give place 0.
  const std::string long_id = "dynamic:nid\":\"" + std::string(4 << 20, 'x') + "}}";
  EXPECT_EQ(taobao_listing_place(long_id, "1"), 0);
  const std::string long_code =
      "photo\" onmouseover=\"PP.goodsListProcess.zoomImg(this,'" + std::string(4 << 20, 'A');
  EXPECT_EQ(paipai_listing_place(long_code, kItemCode), 0);
}

TEST(RankingScan, FixedPrefixOfAPattern) {
  // fixed_prefix is the literal text every match begins with. It stops before a quantified atom
  // ("abc+d" gives "ab"), and it is empty for a leading anchor, class escape or inline flag, or
  // for an alternation at any depth. Escaped punctuation and groups without a quantifier are read
  // through.
  const struct {
    std::string_view pattern;
    Text prefix;
  } cases[] = {
      {kPaipaiListingPattern, R"re(photo" onmouseover="PP)re"},
      {kTaobaoListingPattern, R"re(nid":")re"},
      {kPaipaiItemCodePattern, ""},
      {R"re(<li data-code="([A-Z0-9]+)")re", R"re(<li data-code=")re"},
      {"abc", "abc"},
      {"abc+d", "ab"},  // the quantified c may repeat
      {"abc?d", "ab"},
      {"abc*", "ab"},
      {"abc{2}(x)", "ab"},
      {"^abc(x)", ""},
      {R"re(\d+(x))re", ""},
      {"ab(c)|x(y)", ""},  // an alternation anywhere
      {"(?i)abc(x)", ""},
      // Escaped punctuation and groups without a quantifier are fixed text too.
      {R"re(zoomImg\(this,'([A-Z0-9]+)',')re", "zoomImg(this,'"},
      {R"re(<li (data)-code="([A-Z0-9]+)")re", R"re(<li data-code=")re"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListingPattern(c.pattern).fixed_prefix(), c.prefix) << c.pattern;
  }
}

// Configured patterns, with and without a prefix the scan can take: over texts
// stitched from pieces they find exactly what a search over the whole text finds.
TEST(RankingScan, ConfiguredPatternsFindWhatTheWholeTextSearchFinds) {
  // These cover an optional quote, an alternation in a non-capturing group, an optional first
  // group followed by a starred one, and a leading \b. Some give the scan a prefix to start from
  // and some do not, so both ways of scanning are compared.
  const std::vector<std::string> patterns = {
      R"re(<li data-code="([A-Z0-9]+)")re", R"re(<li data-code="?([A-Z0-9]+)")re",
      R"re((?:<li|<dd) data-code="([A-Z0-9]+)")re", R"re(data-code=(")?([A-Z0-9]*)")re",
      R"re(\bcode="([A-Z0-9]+)")re"};
  const std::vector<std::string> pieces = {"<li data-code=\"",
                                           "<dd data-code=\"",
                                           "<li data-code=",
                                           "data-code=",
                                           "code=\"",
                                           "ABC123",
                                           "\"",
                                           "x",
                                           "\xC1\xAC",
                                           "<li",
                                           " ",
                                           "\n"};
  std::mt19937 random(20261212);
  for (const std::string& pattern : patterns) {
    // Built once per pattern and reused for every round.
    const ListingPattern configured(pattern);
    for (int round = 0; round < 1000; ++round) {
      std::string text;
      const int count = static_cast<int>(random() % 30);
      for (int i = 0; i < count; ++i) {
        text += pieces[random() % pieces.size()];
      }
      std::vector<std::string> codes;
      configured.scan(text, [&codes](std::string_view code) {
        codes.emplace_back(code);
        return false;
      });
      ASSERT_EQ(codes, reference_codes(text, pattern)) << pattern << ": " << text;
    }
  }
}

TEST(RankingScan, ConfiguredRulesFindItemsInOtherMarkup) {
  // Every default is replaced: Paipai listings by a data-code attribute, the Taobao block from
  // "items":[ to the next "]", ids as bare numbers, and 44 items per page.
  ScanRules rules;
  rules.paipai_listing = ListingPattern(R"re(<li data-code="([A-Z0-9]+)")re");
  rules.taobao_block_start = "\"items\":[";
  rules.taobao_block_end = "]";
  rules.taobao_listing = ListingPattern(R"re("id":([0-9]+))re");
  rules.taobao_items_per_page = 44;

  const Text other = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  Text paipai_page;
  for (const Text& code : {other, other, kItemCode}) {
    paipai_page += "<ul><li data-code=\"" + code + "\"><img src=\"x.jpg\"></li></ul>";
  }
  EXPECT_EQ(paipai_listing_place(paipai_page, kItemCode, rules), 3);
  // The default rules look for other markup, so the same page gives 0.
  EXPECT_EQ(paipai_listing_place(paipai_page, kItemCode), 0) << "not the default markup";

  const Text taobao_page = R"re({"id":1} {"items":[{"id":5},{"id":777},{"id":9}]} {"id":777})re";
  // Only ids inside the block count: 5, 777 and 9 make 777 second, and the 1 and 777 outside it
  // are skipped.
  EXPECT_EQ(taobao_listing_place(taobao_page, "777", rules), 2);
  EXPECT_EQ(taobao_listing_place(taobao_page, "777"), 0);
  // With 44 items per page, page 3 starts at (3 - 1) * 44 = 88.
  EXPECT_EQ(taobao_search_address({"", "", "", "T?q=", "&s="}, "k", 3, "", rules), "T?q=k&s=88");
}

TEST(RankingScan, AConfiguredPatternThatGivesUpCountsAsAPageWithoutTheItem) {
  ScanRules rules;
  // A star nested in a star: after "cab", 1 << 20 = 1048576 a's with no b behind them leave the
  // search only backtracking.
  rules.paipai_listing = ListingPattern("(c?)(a*)*b");
  rules.taobao_listing = ListingPattern("x(a*)*b");
  const Text page = "cab" + Text(1 << 20, 'a');
  EXPECT_EQ(paipai_listing_place(page, "c", rules), 1) << "the listing before the failure";
  EXPECT_EQ(paipai_listing_place(page, "zz", rules), 0);
  EXPECT_EQ(taobao_listing_place("dynamic:x" + page + "}}", "zz", rules), 0);
}

}  // namespace
}  // namespace shop
