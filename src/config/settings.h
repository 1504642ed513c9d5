// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The optional settings file "店长设置.ini" in the working directory (GBK, read with
// the private-profile rules). Every missing key takes its built-in default; a value
// that cannot be used is named in `problems` and its default taken instead.

#include <filesystem>
#include <vector>

#include "config/alert_settings.h"
#include "config/friend_link_rules.h"
#include "config/scan_rules.h"
#include "config/working_files.h"
#include "web/page_fetch.h"
#include "web/text.h"

namespace shop {

// How a ranking run reads result pages: a plain HTTP GET, or a browser engine that
// runs the page's scripts and hands over the document they rendered.
enum class FetchMode { direct, browser };

// [请求]: what the search and shop-page requests carry, and their pace.
struct RequestSettings {
  Text taobao_cookie;  // 淘宝Cookie (else Cookie): the seller's Taobao session
  Text paipai_cookie;  // 拍拍Cookie (else Cookie): the seller's Paipai session
  Text user_agent;     // User-Agent; empty: the client's own
  Text referer;        // Referer
  Text proxy_host;     // 代理 "host:port" (or "host" for port 80); empty: no proxy
  int proxy_port = 0;
  Text proxy_user;                           // 代理用户
  Text proxy_password;                       // 代理密码: never shown anywhere
  int pages_in_flight = 10;                  // 同时页数, 1 to 10: the pool's threads per row
  int row_pause_ms = 0;                      // 行间隔毫秒: the pause between two rows of a run
  FetchMode fetch_mode = FetchMode::direct;  // 抓取方式: 直接 or 浏览器
  // 渲染等待毫秒, 1000 to 120000: how long the browser waits for a page to show a
  // listing or a marker before the rules judge what it holds.
  int render_wait_ms = 15'000;
};

// The pages a browser-mode run loads at once unless 同时页数 says otherwise: each is
// a renderer of its own.
inline constexpr int kBrowserPagesInFlight = 3;

struct Settings {
  // [搜索地址] 0..4: pieces 0-2 frame the Paipai search address, 3-4 the Taobao one.
  std::vector<Text> search_address_parts;

  // [厂商]: the vendor shown in the caption, and the vendor's pages.
  Text vendor_name;
  Text vendor_site;
  Text vendor_contact;  // key QQ
  Text banner_page;
  Text product_page;
  Text help_page;  // empty: the help page bundled with the program

  // [站点]: the marketplaces' hosts and domain names.
  Text paipai_item_site;      // scheme and host of Paipai item pages
  Text paipai_search_site;    // scheme and host of the Paipai keyword search
  Text paipai_domain;         // tested in a shop address
  Text paipai_shop_host;      // inside the Paipai friend-link pattern
  Text taobao_domain;         // tested in a shop address and inside the Taobao pattern
  Text wangwang_status_host;  // the Wangwang online-status service
  Text taobao_login_page;     // where the login window opens
  Text paipai_login_page;

  RequestSettings requests;           // [请求]
  ScanRules scan_rules;               // [规则] of the ranking scans
  FriendLinkRules friend_link_rules;  // [规则] of the friend-link check
  AlertSettings alerts;               // [提醒]

  // One line per value that could not be used, naming its section and key and what
  // is wrong; a value itself is never repeated (a cookie or a password would be).
  std::vector<Text> problems;
};

// The seller's session on each marketplace with the domains it belongs to: the
// marketplace's domain name of [站点] and the host of its search address. Whatever
// sends a marketplace's cookies (the page fetch, a browser profile) sends them only
// to hosts of these domains.
struct MarketplaceCookies {
  DomainCookies taobao;
  DomainCookies paipai;
};
MarketplaceCookies marketplace_cookies(const Settings& settings);

Settings default_settings();
// The marketplace names of [站点] that the friend-link check works with.
FriendLinkSites friend_link_sites(const Settings& settings);
Settings load_settings(const std::filesystem::path& file);

// A request carrying the headers, the marketplace cookies and the proxy of the
// settings; the caller fills in the address.
PageRequest request_template(const Settings& settings);

// The problems for the window: a heading and one problem a line; empty when none.
Text settings_problems_message(const std::vector<Text>& problems);
// The same on one line, for the command line's standard error.
Text settings_problems_line(const std::vector<Text>& problems);

}  // namespace shop
