// SPDX-License-Identifier: GPL-3.0-or-later
#include "friendlinks/friend_links.h"

#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <random>

#include "support/core/temp_dir.h"

namespace shop {

// Gives EXPECT_EQ on vectors of links an equality over address and name; it sits in namespace shop
// so argument-dependent lookup finds it for FriendLink.
bool operator==(const FriendLink& a, const FriendLink& b) {
  return a.address == b.address && a.name == b.name;
}
// When an expectation fails, gtest finds PrintTo through argument-dependent lookup, so each link
// in a mismatch prints as {address, name} and not as raw bytes.
void PrintTo(const FriendLink& link, std::ostream* out) {
  *out << "{" << link.address << ", " << link.name << "}";
}

namespace {

using testing::gbk;

// The three domain names passed to most extractions below; SiteNamesAreLiteralText shows that a
// triple of blank names yields no links at all.
const FriendLinkSites kSites{"paipai.com", "shop.paipai.com", "taobao.com"};

// Two spaces before target, where paipai_anchor has one: each layout's exact spacing is kept so
// the default patterns see the markup they expect, and the capitals case copies it.
Text taobao_anchor(const Text& address, const Text& name) {
  return "<a href=\"" + address + "\"  target=\"_blank\">" + name + "</a>";
}
Text paipai_anchor(const Text& address, const Text& name) {
  return "<a href=\"" + address + "\" target=\"_blank\">" + name + "</a>";
}
// The block runs from the span marker to "\n</div>\n</div>"; the CR LF case shows that this end
// marker must appear with bare LF breaks or no block is cut.
Text taobao_block(const Text& inside) {
  return gbk("<span>友情链接</span>") + inside + "\n</div>\n</div>";
}
// The block ends at its first "</div>", which is why, in the both domains case, no end marker of
// the other layout is left inside it.
Text paipai_block(const Text& inside) {
  return "<div class=\"pfhlkd_link\">" + inside + "</div>";
}

TEST(ExtractFriendLinks, CutsTheBlockAndMatchesTheLinks) {
  // Anchors placed before and after the block fit the pattern too, so any of them in the result
  // would show that the search ran outside the cut block.
  const Text taobao_page = taobao_anchor("http://before.taobao.com", "before") +
                           taobao_block(taobao_anchor("http://a.taobao.com", gbk("<b>甲</b>")) +
                                        "\n" + taobao_anchor("http://b.taobao.com", "B")) +
                           taobao_anchor("http://after.taobao.com", "after");
  // Inside the block, an address with no digits after the slash is still a link; the one with X
  // and a dash fits the pattern but fails the host test; "12a" fits no pattern.
  const Text paipai_page =
      paipai_anchor("http://shop.paipai.com/1", "before") +
      paipai_block(paipai_anchor("http://shop.paipai.com/123", "digits") +
                   paipai_anchor("http://shop.paipai.com/", "none") +
                   paipai_anchor("http://shopXpaipai-com/7", "any byte for a dot") +
                   paipai_anchor("http://shop.paipai.com/12a", "not only digits")) +
      paipai_anchor("http://shop.paipai.com/2", "after");
  struct Case {
    const char* what;
    Text address;
    Text page;
    std::vector<FriendLink> links;
  };
  // Each case pairs a page with the shop's own address, which decides which layout applies: a
  // domain test that minds case, neither domain or both give no links.
  const Case cases[] = {
      {"taobao",
       "http://shop.taobao.com/",
       taobao_page,
       {{"http://a.taobao.com", gbk("<b>甲</b>")}, {"http://b.taobao.com", "B"}}},
      {"paipai",
       "http://shop.paipai.com/55",
       paipai_page,
       {{"http://shop.paipai.com/123", "digits"}, {"http://shop.paipai.com/", "none"}}},
      {"capitals in the markup",
       "http://shop.taobao.com",
       taobao_block("<A HREF=\"HTTP://A.TAOBAO.COM\"  TARGET=\"_BLANK\">A</A>"),
       {{"HTTP://A.TAOBAO.COM", "A"}}},
      {"the domain test minds the case", "http://shop.TAOBAO.com", taobao_page, {}},
      {"neither domain", "http://shop.example.com", taobao_page, {}},
      {"CR LF before the end marker: no block",
       "http://shop.taobao.com",
       gbk("<span>友情链接</span>") + taobao_anchor("http://a.taobao.com", "A") +
           "\r\n</div>\r\n</div>",
       {}},
      // The lazy start takes in an earlier address of the block: that "link" leads
      // to the other host and is left out.
      {"an earlier http:// address",
       "http://shop.taobao.com",
       taobao_block("<img src=\"http://img.example/1.gif\">" +
                    taobao_anchor("http://a.taobao.com", "A")),
       {}},
      // Both domains: the Taobao cut runs over the Paipai block, which ends at its
      // first "</div>", so no Taobao end marker is left in it.
      {"both domains",
       "http://shop.paipai.com/1?from=taobao.com",
       paipai_block(taobao_block(taobao_anchor("http://a.taobao.com", "A"))),
       {}},
  };
  // The comparison uses the operator== above, so order and count must match exactly as well as the
  // contents.
  for (const Case& c : cases) {
    EXPECT_EQ(extract_friend_links(c.page, c.address, kSites), c.links) << c.what;
  }
}

// Markup changed by the marketplace, and rules updated to match it.
TEST(ExtractFriendLinks, TakesTheMarkersAndPatternsOfTheRules) {
  // The page holds the new markup first and an old-layout block after it, so each set of rules can
  // find only its own link.
  const Text page = "<ul id=\"friends\"><li data-url=\"http://a.taobao.com\">A</li></ul>" +
                    taobao_block(taobao_anchor("http://old.taobao.com", "old"));
  // Starting from the defaults means only the three taobao fields differ for the first call, and
  // the paipai fields change only before the last one.
  FriendLinkRules rules = default_friend_link_rules(kSites);
  rules.taobao_block_start = "<ul id=\"friends\">";
  rules.taobao_block_end = "</ul>";
  rules.taobao_link_pattern = "data-url=\"(http://[^\"]*)\">(.*?)</li>";
  EXPECT_EQ(extract_friend_links(page, "http://shop.taobao.com", kSites, rules),
            (std::vector<FriendLink>{{"http://a.taobao.com", "A"}}));
  // Without rules the defaults still apply, and they find only the old block's link.
  EXPECT_EQ(extract_friend_links(page, "http://shop.taobao.com", kSites),
            (std::vector<FriendLink>{{"http://old.taobao.com", "old"}}));

  rules.paipai_block_start = "<ol>";
  rules.paipai_block_end = "</ol>";
  // A pattern with no quotes and \w+ for the name: any two-group pattern is used as given, with
  // group 1 as address and group 2 as name.
  rules.paipai_link_pattern = "<a href=(\\S+)>(\\w+)</a>";
  EXPECT_EQ(extract_friend_links("<ol><a href=http://shop.paipai.com/9>nine</a></ol>",
                                 "http://shop.paipai.com/1", kSites, rules),
            (std::vector<FriendLink>{{"http://shop.paipai.com/9", "nine"}}));
}

TEST(ExtractFriendLinks, SiteNamesAreLiteralText) {
  // A blank domain name names no address; regex characters in a name match only
  // themselves.
  const Text block = taobao_block(taobao_anchor("http://a.tao+bao.com", "A") +
                                  taobao_anchor("http://b.taoobao.com", "B"));
  // Were "+" a regex operator here, "taoobao" would match as well; only the literal "tao+bao"
  // address comes back.
  EXPECT_EQ(find_friend_links(block, taobao_link_pattern("tao+bao.com")),
            (std::vector<FriendLink>{{"http://a.tao+bao.com", "A"}}));
  // Blank names: neither domain is found in the shop's address, so nothing is extracted even
  // though the block has links.
  EXPECT_TRUE(extract_friend_links(block, "http://x.tao+bao.com", {"", "", ""}).empty());
}

// Whatever the pattern matched, a friend is on the shop's own host or a host inside
// the marketplace's domain, as a client reads the host from the address.
TEST(ExtractFriendLinks, OnlyTheMarketplacesOwnHostsAreFriends) {
  // Addresses that smuggle the domain into the path, query, fragment, user info, a backslash, an
  // escape or a bad port must be refused, because their host is elsewhere.
  const struct {
    Text address;
    bool friend_shop;
  } cases[] = {
      {"http://a.taobao.com", true},
      {"HTTPS://A.TaoBao.COM:8080/x?y#z", true},
      {"http://taobao.com/", true},
      {"http://127.0.0.1:9/other-port", true},  // the shop's own host
      {"http://evil.example/x.taobao.com", false},
      {"http://evil.example?.taobao.com", false},
      {"http://evil.example#.taobao.com", false},
      {"http://a.taobao.com@evil.example/.taobao.com", false},
      {"http://a.taobao.com:80@evil.example/", false},
      {"http://evil.example\\.taobao.com", false},
      {"http://eviltaobao.com", false},
      {"http://taobao.com.evil.example/.taobao.com", false},
      {"http://a.taobao.com%2eevil.example/", false},
      {"http://a.taobao.com:99999/", false},
      {"http://a..taobao.com", false},
      {"http://.taobao.com", false},
      {"ftp://a.taobao.com", false},
      {"//a.taobao.com", false},
      {"http://[::1]/.taobao.com", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_marketplace_link(c.address, "http://127.0.0.1:8/shop", "taobao.com"),
              c.friend_shop)
        << c.address;
  }
  // A blank domain makes even a real subdomain address no friend.
  EXPECT_FALSE(is_marketplace_link("http://a.taobao.com", "http://127.0.0.1/", ""));

  // The pattern matches all three anchors; only the host test drops the two with a foreign host.
  const Text page =
      taobao_block(taobao_anchor("http://evil.example/x.taobao.com", "evil") +
                   taobao_anchor("http://a.taobao.com", "A") +
                   taobao_anchor("http://a.taobao.com@evil.example/.taobao.com", "user"));
  EXPECT_EQ(extract_friend_links(page, "http://shop.taobao.com", kSites),
            (std::vector<FriendLink>{{"http://a.taobao.com", "A"}}));
  // The Paipai pattern's dots match any byte; the host read from the address does not.
  EXPECT_EQ(extract_friend_links(paipai_block(paipai_anchor("http://shopXpaipai-com/7", "x")),
                                 "http://shop.paipai.com/1", kSites),
            std::vector<FriendLink>{});
}

// The plain search: every match of the pattern over the whole text.
std::vector<FriendLink> reference_links(const Text& text, const Text& pattern) {
  std::vector<FriendLink> links;
  // icase matches the case-insensitive search the capitals case relies on; sregex_iterator resumes
  // after each match, so matches never overlap.
  const boost::regex expression(pattern, boost::regex::perl | boost::regex::icase);
  for (boost::sregex_iterator match(text.begin(), text.end(), expression), end; match != end;
       ++match) {
    links.push_back({(*match)[1].str(), (*match)[2].str()});
  }
  return links;
}

// Pages strung together from pieces of link markup in both layouts, cut short,
// in other letter cases and mixed with Chinese text.
Text random_page(std::mt19937& random) {
  // Whole anchors, fragments of them, line breaks and Chinese text, so random strings hold
  // complete, broken and overlapping candidates for every pattern.
  static const Text kPieces[] = {
      taobao_anchor("http://a.taobao.com", "A"),
      paipai_anchor("http://shop.paipai.com/12", gbk("甲店")),
      "<A HREF=\"HTTP://B.TAOBAO.COM\"  TARGET=\"_BLANK\">B</A>",
      "<a href=\"http://shopXpaipaiXcom/\" target=\"_blank\">",
      "http://",
      "http://x",
      ".taobao.com\"  target=\"_blank\">",
      "</a>",
      "</A>",
      "<a href=\"",
      "\" target=\"_blank\">",
      "<li>",
      "\n</div>\n",
      gbk("连衣裙"),
      "'",
      "<li><a href='http://c.taobao.com/'>C</a></li>",
  };
  std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
  // From 0 to 40 pieces; zero gives an empty page, which must yield no links.
  std::uniform_int_distribution<int> length(0, 40);
  Text page;
  for (int i = length(random); i > 0; --i) {
    page += kPieces[piece(random)];
  }
  return page;
}

TEST(FindFriendLinks, SameLinksAsASearchOverTheWholeText) {
  // Both default patterns plus hand-written ones with extra groups, quoted groups and optional
  // parts; only groups 1 and 2 become the link.
  const Text patterns[] = {
      taobao_link_pattern("taobao.com"),
      paipai_link_pattern("shop.paipai.com"),
      // Patterns a seller might configure.
      R"re(<li><a href='([^']+)'>([^<]*)</a>)re",
      R"re(<a href="(http://(shop\.)?[a-z]+\.(taobao|paipai)\.com/?[0-9]*)"\s+target="_blank">(.*?)</a>)re",
      R"re(href="(.*?)"  target=("_blank")>)re",
      R"re(\.com/?([0-9]{1,3})?.*?(</a>))re",
  };
  // A fixed seed keeps every page the same from run to run, so a failure can be repeated.
  std::mt19937 random(20261211);
  for (int round = 0; round < 3000; ++round) {
    const Text page = random_page(random);
    for (const Text& pattern : patterns) {
      // The finder may cut the work into pieces, but it must return exactly the matches of one
      // search over the whole page.
      ASSERT_EQ(find_friend_links(page, pattern), reference_links(page, pattern))
          << "pattern " << pattern << "\npage " << page;
    }
  }
}

TEST(FindFriendLinks, MatchesWithoutOverlapAndKeepsThoseFoundBeforeAnError) {
  const Text pattern = taobao_link_pattern("taobao.com");
  // The second name holds "</a>": the lazy name stops at the first one, so the name is B and the
  // leftover "</a>" starts no new match.
  const Text two =
      taobao_anchor("http://a.taobao.com", "A") + taobao_anchor("http://b.taobao.com", "B</a>");
  EXPECT_EQ(find_friend_links(two, pattern),
            (std::vector<FriendLink>{{"http://a.taobao.com", "A"}, {"http://b.taobao.com", "B"}}));

  // Thousands of "http://" with no end in sight make the matcher give up.
  Text pathological = taobao_anchor("http://a.taobao.com", "A");
  for (int i = 0; i < 10000; ++i) {
    pathological += "http://x";
  }
  pathological += ".taobao.com\"  target=\"_blank\">" + Text(10000, 'y');
  // The link found before the matcher gave up is kept; the error only ends the search.
  EXPECT_EQ(find_friend_links(pathological, pattern),
            (std::vector<FriendLink>{{"http://a.taobao.com", "A"}}));

  // A pattern that does not compile yields no links and does not throw.
  EXPECT_TRUE(find_friend_links(two, "(unbalanced").empty());
  EXPECT_TRUE(find_friend_links(two, "(x*)(y*)").empty()) << "empty matches are no links";
}

}  // namespace
}  // namespace shop
