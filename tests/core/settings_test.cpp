// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/settings.h"

#include <gtest/gtest.h>

#include "support/core/local_server.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using testing::gbk;
using testing::TempDir;
using testing::write_file;

Settings load_from(const Text& file_text) {
  TempDir dir;
  write_file(dir.file("s.ini"), file_text);
  return load_settings(dir.file("s.ini"));
}

// Wraps lines in a section whose name is converted with gbk. The lines go in as given, so callers
// convert Chinese keys themselves.
Text section(const char* name, const Text& lines) {
  return "[" + gbk(name) + "]\r\n" + lines;
}

// A missing file is not a problem; every value keeps its built-in default.
TEST(Settings, WithoutAFileEverythingIsAsBuiltIn) {
  TempDir dir;
  const Settings settings = load_settings(dir.file("absent.ini"));
  EXPECT_TRUE(settings.problems.empty());

  const RequestSettings& requests = settings.requests;
  // Concatenating every text field and comparing with "" checks that all of them are empty in one
  // assertion.
  EXPECT_EQ(requests.taobao_cookie + requests.paipai_cookie + requests.user_agent +
                requests.referer + requests.proxy_host + requests.proxy_user +
                requests.proxy_password,
            "");
  // By default 10 pages are fetched at once and rows follow each other with no pause.
  EXPECT_EQ(requests.pages_in_flight, 10);
  EXPECT_EQ(requests.row_pause_ms, 0);

  // The rules are the texts the scans and the friend-link check have always used.
  const ScanRules& scan = settings.scan_rules;
  // Raw strings keep the regex escapes exactly as the pattern text holds them.
  EXPECT_EQ(scan.paipai_listing.text(),
            R"re(photo" onmouseover="PP.goodsListProcess.zoomImg\(this,'([A-Z0-9]+)',')re");
  EXPECT_EQ(scan.paipai_item_code.text(), "([A-Z0-9]{32})");
  EXPECT_EQ(scan.taobao_block_start, "dynamic:");
  EXPECT_EQ(scan.taobao_block_end, "}}");
  EXPECT_EQ(scan.taobao_listing.text(), R"re(nid":"(.*?)")re");
  // Forty items per listing page is the built-in count for Taobao.
  EXPECT_EQ(scan.taobao_items_per_page, 40);
  const FriendLinkRules& friends = settings.friend_link_rules;
  EXPECT_EQ(friends.paipai_block_start, "<div class=\"pfhlkd_link\">");
  EXPECT_EQ(friends.paipai_block_end, "</div>");
  EXPECT_EQ(friends.paipai_link_pattern,
            "<a href=\"(http://shop.paipai.com/[0-9]*)\" target=\"_blank\">(.*?)</a>");
  EXPECT_EQ(friends.taobao_block_start, gbk("<span>友情链接</span>"));
  // The block end holds real newline characters, not escape sequences.
  EXPECT_EQ(friends.taobao_block_end, "\n</div>\n</div>");
  EXPECT_EQ(friends.taobao_link_pattern,
            "(http://.*?\\.taobao\\.com)\"  target=\"_blank\">(.*?)</a>");
}

TEST(Settings, RequestValuesGoIntoEveryRequest) {
  const Settings settings =
      load_from(section("请求",
                        "Cookie=sid=42; t=abc\r\nUser-Agent=Mozilla/5.0 (X11)\r\n"
                        "Referer=http://s.taobao.com/\r\n" +
                            gbk("代理=10.0.0.8:3128\r\n代理用户=seller\r\n") +
                            gbk("代理密码=p:w\r\n同时页数=3\r\n行间隔毫秒=1500\r\n")));
  EXPECT_TRUE(settings.problems.empty());
  // The template is built from the loaded settings. The plain Cookie value is not sent as one
  // header: `cookie` stays empty and the value goes into two domain-scoped entries, one per
  // marketplace.
  const PageRequest request = request_template(settings);
  EXPECT_EQ(request.cookie, "");
  ASSERT_EQ(request.domain_cookies.size(), 2u);
  for (const DomainCookies& scoped : request.domain_cookies) {
    EXPECT_EQ(scoped.cookies, "sid=42; t=abc");
  }
  EXPECT_EQ(request.user_agent, "Mozilla/5.0 (X11)");
  EXPECT_EQ(request.referer, "http://s.taobao.com/");
  EXPECT_EQ(proxy_text(request.proxy_host, request.proxy_port), "10.0.0.8:3128");
  EXPECT_EQ(request.proxy_user, "seller");
  EXPECT_EQ(request.proxy_password, "p:w");
  // The template carries no address, method or body; callers such as the proxy test fill in the
  // address themselves.
  EXPECT_EQ(request.address + request.method + request.body, "");
  EXPECT_EQ(settings.requests.pages_in_flight, 3);
  EXPECT_EQ(settings.requests.row_pause_ms, 1500);

  // A host with no port gets port 80, a bracketed IPv6 host keeps its port, and 65535 is accepted
  // as the highest port.
  const struct {
    Text value;
    Text proxy;
  } proxies[] = {{"proxy.example", "proxy.example:80"},
                 {"[::1]:8080", "[::1]:8080"},
                 {"127.0.0.1:65535", "127.0.0.1:65535"}};
  for (const auto& c : proxies) {
    // Each proxy value is loaded from a file of its own, so one case cannot affect the next.
    const RequestSettings requests = load_from(section("请求", gbk("代理=") + c.value)).requests;
    EXPECT_EQ(proxy_text(requests.proxy_host, requests.proxy_port), c.proxy) << c.value;
  }
}

// A server standing in as the proxy sees the request as the settings describe it.
TEST(Settings, ConfiguredRequestsGoThroughTheProxyWithTheirHeaders) {
  test_support::LocalServer proxy;
  proxy.server().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("via proxy", "text/plain");
  });
  proxy.start();
  const Settings settings = load_from(section(
      "请求", "Cookie=sid=42\r\nUser-Agent=Mozilla/5.0 (X11)\r\nReferer=http://s.example/\r\n" +
                  gbk("代理=127.0.0.1:") + std::to_string(proxy.port()) +
                  gbk("\r\n代理用户=seller\r\n代理密码=p:w\r\n")));
  ASSERT_TRUE(settings.problems.empty());
  PageRequest request = request_template(settings);
  // An absolute address, which the proxy then receives as the request target.
  request.address = "http://s.taobao.com/s?q=1";
  request.poll_count = 1;
  // fetch_page returns the body the proxy served.
  EXPECT_EQ(fetch_page(request), "via proxy");

  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "http://s.taobao.com/s?q=1");
  // Basic credentials built from the configured user and password.
  EXPECT_EQ(requests[0].header("Proxy-Authorization"), "Basic c2VsbGVyOnA6dw==");
  EXPECT_EQ(requests[0].header("Cookie"), "sid=42");
  EXPECT_EQ(requests[0].header("User-Agent"), "Mozilla/5.0 (X11)");
  EXPECT_EQ(requests[0].header("Referer"), "http://s.example/");
}

// Each bad value is named once by its key, and its default is kept.
TEST(Settings, EveryUnusableValueIsNamedOnceAndItsDefaultKept) {
  // A cookie of 64 KiB, which is long enough to be rejected.
  const Text long_cookie = "Cookie=" + Text(64 * 1024, 'c');
  const struct {
    const char* what;
    Text file;
    const char* key;  // UTF-8, named in the one problem
  } cases[] = {
      {"no pages at once", section("请求", gbk("同时页数=0")), "同时页数"},
      {"too many pages", section("请求", gbk("同时页数=1000")), "同时页数"},
      {"pages not a number", section("请求", gbk("同时页数=ten")), "同时页数"},
      {"pages with a sign", section("请求", gbk("同时页数=+5")), "同时页数"},
      {"negative pause", section("请求", gbk("行间隔毫秒=-5")), "行间隔毫秒"},
      {"pause with a unit", section("请求", gbk("行间隔毫秒=200ms")), "行间隔毫秒"},
      {"huge pause", section("请求", gbk("行间隔毫秒=99999999999")), "行间隔毫秒"},
      {"cookie without a name=value pair", section("请求", "Cookie=token\r\n"), "Cookie"},
      {"taobao cookie without a pair", section("请求", gbk("淘宝Cookie=;;\r\n")), "淘宝Cookie"},
      {"paipai cookie without a name", section("请求", gbk("拍拍Cookie= =1\r\n")), "拍拍Cookie"},
      {"cookie of 64 KB", section("请求", long_cookie), "Cookie"},
      {"proxy port 0", section("请求", gbk("代理=h:0")), "代理"},
      {"proxy port too high", section("请求", gbk("代理=h:70000")), "代理"},
      {"proxy with a scheme", section("请求", gbk("代理=http://h:8080")), "代理"},
      {"proxy with credentials", section("请求", gbk("代理=u:pw@h:8080")), "代理"},
      {"proxy without a host", section("请求", gbk("代理=:8080")), "代理"},
      {"proxy user without proxy", section("请求", gbk("代理用户=u")), "代理用户"},
      {"proxy password without user", section("请求", gbk("代理=h:1\r\n代理密码=secret-pw")),
       "代理密码"},
      {"pattern does not compile", section("规则", gbk("拍拍列表=zoomImg(this,'([A-Z0-9]+)")),
       "拍拍列表"},
      {"pattern without a group", section("规则", gbk("淘宝列表=nid\":\"[0-9]+\"")), "淘宝列表"},
      {"item code without a group", section("规则", gbk("拍拍商品码=[A-Z0-9]{32}")), "拍拍商品码"},
      {"friend link with one group", section("规则", gbk("淘宝友情链接=(http://[^\"]*)\">")),
       "淘宝友情链接"},
      {"friend link does not compile", section("规则", gbk("拍拍友情链接=(a)(b")), "拍拍友情链接"},
      {"no items per page", section("规则", gbk("淘宝每页=0")), "淘宝每页"},
      {"too many items per page", section("规则", gbk("拍拍每页=1001")), "拍拍每页"},
      {"no marker in the list", section("规则", gbk("淘宝拦截标记=| |")), "淘宝拦截标记"},
      {"unknown fetch mode", section("请求", gbk("抓取方式=chrome")), "抓取方式"},
      {"render wait too short", section("请求", gbk("渲染等待毫秒=999")), "渲染等待毫秒"},
      {"render wait too long", section("请求", gbk("渲染等待毫秒=120001")), "渲染等待毫秒"},
  };
  // Taken once so that marker lists and friend-link patterns, which have no literal here, can be
  // compared with the defaults.
  const Settings defaults = default_settings();
  for (const auto& c : cases) {
    const Settings settings = load_from(c.file);
    // Exactly one problem per file, so one bad value never brings extra problems with it.
    ASSERT_EQ(settings.problems.size(), 1u) << c.what;
    // The key is searched for in its GBK form, the encoding of the file and of the problem text.
    EXPECT_NE(settings.problems[0].find(gbk(c.key)), Text::npos) << c.what;

    const RequestSettings& requests = settings.requests;
    // Whatever value was rejected, all the request defaults hold: 10 pages at once, no pause,
    // direct fetching and a 15000 ms render wait.
    EXPECT_EQ(requests.pages_in_flight, 10) << c.what;
    EXPECT_EQ(requests.row_pause_ms, 0) << c.what;
    EXPECT_EQ(requests.fetch_mode, FetchMode::direct) << c.what;
    EXPECT_EQ(requests.render_wait_ms, 15000) << c.what;
    EXPECT_EQ(requests.taobao_cookie + requests.paipai_cookie + requests.referer +
                  requests.proxy_user + requests.proxy_password,
              "")
        << c.what;
    // Only a well-formed proxy is used.
    EXPECT_EQ(requests.proxy_host.empty(), c.file.find(gbk("代理=h:1")) == Text::npos) << c.what;
    // Rule patterns fall back to the named default constants, and the per-page counts fall back to
    // 40.
    EXPECT_EQ(settings.scan_rules.paipai_listing.text(), kPaipaiListingPattern) << c.what;
    EXPECT_EQ(settings.scan_rules.paipai_item_code.text(), kPaipaiItemCodePattern) << c.what;
    EXPECT_EQ(settings.scan_rules.taobao_listing.text(), kTaobaoListingPattern) << c.what;
    EXPECT_EQ(settings.scan_rules.taobao_items_per_page, 40) << c.what;
    EXPECT_EQ(settings.scan_rules.paipai_items_per_page, 40) << c.what;
    EXPECT_EQ(settings.scan_rules.taobao_block_markers, defaults.scan_rules.taobao_block_markers)
        << c.what;
    EXPECT_EQ(settings.friend_link_rules.paipai_link_pattern,
              defaults.friend_link_rules.paipai_link_pattern)
        << c.what;
    EXPECT_EQ(settings.friend_link_rules.taobao_link_pattern,
              defaults.friend_link_rules.taobao_link_pattern)
        << c.what;
  }
}

// The browser renders each page in a process of its own: fewer pages at once unless
// the seller says otherwise.
TEST(Settings, BrowserModeLoadsThreePagesAtOnceUnlessToldOtherwise) {
  // In browser mode the default number of pages at once drops from 10 to 3. An explicit 同时页数 wins
  // whether it comes before or after 抓取方式. Render waits of 1000 and 120000 are accepted, while the
  // earlier test rejects 999 and 120001.
  const struct {
    Text lines;
    FetchMode mode;
    int pages_in_flight;
    int render_wait_ms;
  } cases[] = {
      {"", FetchMode::direct, 10, 15000},
      {gbk("抓取方式=直接\r\n"), FetchMode::direct, 10, 15000},
      {gbk("抓取方式=浏览器\r\n"), FetchMode::browser, 3, 15000},
      {gbk("抓取方式=浏览器\r\n同时页数=6\r\n渲染等待毫秒=1000\r\n"), FetchMode::browser, 6, 1000},
      {gbk("同时页数=6\r\n抓取方式=浏览器\r\n渲染等待毫秒=120000\r\n"), FetchMode::browser, 6,
       120000},
  };
  for (const auto& c : cases) {
    const Settings settings = load_from(section("请求", c.lines));
    EXPECT_TRUE(settings.problems.empty()) << c.lines;
    EXPECT_EQ(settings.requests.fetch_mode, c.mode) << c.lines;
    EXPECT_EQ(settings.requests.pages_in_flight, c.pages_in_flight) << c.lines;
    EXPECT_EQ(settings.requests.render_wait_ms, c.render_wait_ms) << c.lines;
  }
  // A [站点] value overrides only the Taobao login page; the Paipai login page keeps its default.
  const Settings sites = load_from(section("站点", gbk("淘宝登录页=http://127.0.0.1:9/login\r\n")));
  EXPECT_EQ(sites.taobao_login_page, "http://127.0.0.1:9/login");
  EXPECT_EQ(sites.paipai_login_page, default_settings().paipai_login_page);
}

// Each marketplace's session goes to the domain of [站点] and to the host of its search
// address; Cookie stands for both where a marketplace has no key of its own, and a
// lone CR ends a value as it ends a line.
TEST(Settings, MarketplaceCookiesBelongToTheirDomains) {
  const struct {
    const char* what;
    Text file;
    Text taobao, paipai;
    std::vector<Text> taobao_domains, paipai_domains;
  } cases[] = {
      {"defaults", "", "", "", {"taobao.com"}, {"paipai.com"}},
      {"one key for both",
       section("请求", "Cookie=sid=1\rX-Evil: 1\r\n"),
       "sid=1",
       "sid=1",
       {"taobao.com"},
       {"paipai.com"}},
      {"a key of its own wins",
       section("请求", gbk("Cookie=both=1\r\n拍拍Cookie=pp=2\r\n")),
       "both=1",
       "pp=2",
       {"taobao.com"},
       {"paipai.com"}},
      {"search hosts outside the domain",
       section("请求", gbk("淘宝Cookie=tb=1\r\n")) + section("站点", gbk("淘宝域名=tb.test\r\n")) +
           section("搜索地址", "0=http://127.0.0.1:8080/s?k=\r\n3=https://S.TB.test/x?q=\r\n"),
       "tb=1",
       "",
       {"tb.test"},
       {"paipai.com", "127.0.0.1"}},
  };
  for (const auto& c : cases) {
    const Settings settings = load_from(c.file);
    EXPECT_TRUE(settings.problems.empty()) << c.what;
    const MarketplaceCookies cookies = marketplace_cookies(settings);
    EXPECT_EQ(cookies.taobao.cookies, c.taobao) << c.what;
    EXPECT_EQ(cookies.paipai.cookies, c.paipai) << c.what;
    EXPECT_EQ(cookies.taobao.domains, c.taobao_domains) << c.what;
    EXPECT_EQ(cookies.paipai.domains, c.paipai_domains) << c.what;
    // The request carries the sessions there are, each with its domains.
    EXPECT_EQ(request_template(settings).domain_cookies.size(),
              size_t(!c.taobao.empty()) + size_t(!c.paipai.empty()))
        << c.what;
  }
}

TEST(Settings, ProblemsAreShownTogetherAndNeverWithASecret) {
  // Three problems: a cookie with no name=value pair, a password with no proxy user, and 0 pages
  // at once.
  const Settings settings =
      load_from(section("请求", gbk("Cookie=top-secret\r\n代理密码=hunter2\r\n同时页数=0\r\n")));
  ASSERT_EQ(settings.problems.size(), 3u);
  // The message spans lines, while the line form is a single line meant for one place.
  const Text message = settings_problems_message(settings.problems);
  const Text line = settings_problems_line(settings.problems);
  for (const Text& shown : {message, line}) {
    EXPECT_EQ(shown.find("top-secret"), Text::npos);
    EXPECT_EQ(shown.find("hunter2"), Text::npos);
    for (const Text& problem : settings.problems) {
      EXPECT_NE(shown.find(problem), Text::npos);
    }
  }
  // A heading and three problem lines joined by newlines gives three '\n' characters, with none
  // after the last line.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 3) << "a heading and a line each";
  EXPECT_EQ(line.find_first_of("\r\n"), Text::npos);
  // An empty problem list yields empty text in both forms.
  EXPECT_EQ(settings_problems_message({}), "");
  EXPECT_EQ(settings_problems_line({}), "");
}

TEST(Settings, RulesAreReadWithLineBreakEscapesInMarkers) {
  // 乗 is 81 5C in GBK: its second byte must not start an escape.
  const Settings settings = load_from(section(
      "规则",
      gbk("淘宝结果开始=\"items\":[\r\n淘宝结果结束=乗n]\r\n") +
          gbk("淘宝友情结束=\\n</div>\\t\\\\n\r\n拍拍列表=<li data-code=\"([A-Z0-9]+)\"\r\n") +
          gbk("淘宝每页=44\r\n淘宝友情链接=<a href=\"(http://[^\"]+)\">([^<]*)</a>\r\n")));
  EXPECT_TRUE(settings.problems.empty());
  // Quotes and brackets in a marker are not special and are read as written.
  EXPECT_EQ(settings.scan_rules.taobao_block_start, "\"items\":[");
  EXPECT_EQ(settings.scan_rules.taobao_block_end, gbk("乗n]"));
  EXPECT_EQ(settings.friend_link_rules.taobao_block_end, "\n</div>\t\\n");
  EXPECT_EQ(settings.scan_rules.paipai_listing.text(), "<li data-code=\"([A-Z0-9]+)\"");
  // A per-page count inside the allowed range replaces the default of 40.
  EXPECT_EQ(settings.scan_rules.taobao_items_per_page, 44);
  EXPECT_EQ(settings.friend_link_rules.taobao_link_pattern,
            "<a href=\"(http://[^\"]+)\">([^<]*)</a>");
}

// Markers split at "|" where a character begins (亅 is 81 7C in GBK), blanks around
// them and empty pieces dropped, each with the escapes of a marker; the no-results markers as
// written.
TEST(Settings, BlockAndNoResultsMarkers) {
  const Settings defaults = default_settings();
  EXPECT_EQ(defaults.scan_rules.taobao_block_markers,
            (std::vector<Text>{gbk("<title>淘宝网 - 登录</title>"), gbk("请登录后"), gbk("验证码"),
                               "nocaptcha", "_____tmd_____", "/punish?"}));
  EXPECT_EQ(defaults.scan_rules.taobao_no_results, "");
  const Settings settings = load_from(section(
      "规则", gbk("拍拍拦截标记=亅登录 ||a\\tb|\r\n淘宝拦截标记=sec.example | 验证码\r\n") +
                  gbk("拍拍无结果=没有找到\r\n淘宝无结果=抱歉！没有找到\r\n拍拍每页=48\r\n")));
  EXPECT_TRUE(settings.problems.empty());
  // The Paipai marker text splits at each "|" into "亅登录 ", "", "a\tb" and "". Blanks are trimmed,
  // empty pieces dropped and \t becomes a tab, which leaves two markers. The 7C trail byte of 亅 is
  // not taken as a split.
  EXPECT_EQ(settings.scan_rules.paipai_block_markers, (std::vector<Text>{gbk("亅登录"), "a\tb"}));
  EXPECT_EQ(settings.scan_rules.taobao_block_markers,
            (std::vector<Text>{"sec.example", gbk("验证码")}));
  // No-results texts are kept whole, with no splitting at "|".
  EXPECT_EQ(settings.scan_rules.paipai_no_results, gbk("没有找到"));
  EXPECT_EQ(settings.scan_rules.taobao_no_results, gbk("抱歉！没有找到"));
  EXPECT_EQ(settings.scan_rules.paipai_items_per_page, 48);
}

}  // namespace
}  // namespace shop
