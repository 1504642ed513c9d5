// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/settings.h"

#include <boost/regex.hpp>
#include <optional>
#include <string>

#include "config/private_profile.h"
#include "config/setting_values.h"
#include "web/address_host.h"
#include "web/domain_cookies.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// One [厂商] or [站点] value: its section, its key and the Settings member it fills, reached through a
// pointer to member so load_settings can read every entry in one loop.
struct Key {
  const char* section;
  const char* name;
  Text Settings::*field;
};

// Each entry is read with the member's current value, the built-in default, as the fallback, so an
// absent key leaves the default in place.
const Key kKeys[] = {
    {kVendorSection, kVendorNameKey, &Settings::vendor_name},
    {kVendorSection, kVendorSiteKey, &Settings::vendor_site},
    {kVendorSection, "QQ", &Settings::vendor_contact},
    {kVendorSection, kBannerPageKey, &Settings::banner_page},
    {kVendorSection, kProductPageKey, &Settings::product_page},
    {kVendorSection, kHelpPageKey, &Settings::help_page},
    {kSitesSection, kPaipaiItemSiteKey, &Settings::paipai_item_site},
    {kSitesSection, kPaipaiSearchSiteKey, &Settings::paipai_search_site},
    {kSitesSection, kPaipaiDomainKey, &Settings::paipai_domain},
    {kSitesSection, kPaipaiShopHostKey, &Settings::paipai_shop_host},
    {kSitesSection, kTaobaoDomainKey, &Settings::taobao_domain},
    {kSitesSection, kWangwangStatusHostKey, &Settings::wangwang_status_host},
    {kSitesSection, kTaobaoLoginPageKey, &Settings::taobao_login_page},
    {kSitesSection, kPaipaiLoginPageKey, &Settings::paipai_login_page},
};

// Bounds handed to read_number for the [请求] and [规则] numbers below; the render wait, for one, may
// run from 1 to 120 seconds.
constexpr int kMostPagesInFlight = 10;
constexpr int kLongestRowPauseMs = 3'600'000;  // an hour
constexpr int kMostItemsPerPage = 1000;
constexpr int kHighestPort = 65535;
constexpr int kShortestRenderWaitMs = 1'000;
constexpr int kLongestRenderWaitMs = 120'000;

// Accepts only a whole number from 1 to 65535 and writes `port` only then, so on failure the
// caller's value stays.
bool is_port(const Text& text, int& port) {
  const std::optional<long> number = whole_number(text);
  if (!number || *number < 1 || *number > kHighestPort) {
    return false;
  }
  port = static_cast<int>(*number);
  return true;
}

// "host:port", "host" (port 80), "[v6 address]:port" or "[v6 address]"; no scheme,
// no credentials, no path.
bool parse_proxy(const Text& text, Text& host, int& port) {
  // Whitespace, a slash or an at sign would mean a scheme, a path or credentials, so such text is
  // refused before any split. `text` must not be empty because front() is read next; read_requests
  // calls this only with a non-empty value.
  if (text.find_first_of(" \t\r\n/@") != Text::npos) {
    return false;
  }
  size_t host_end = text.size();
  // A bracketed IPv6 host keeps its brackets and ends after ']', so its inner colons are not taken
  // for the port separator: "[::1]:8080" gives host "[::1]" and port 8080.
  if (text.front() == '[') {
    const size_t closing = text.find(']');
    if (closing == Text::npos) {
      return false;
    }
    host_end = closing + 1;
  } else if (const size_t colon = text.find(':'); colon != Text::npos) {
    // Otherwise the first colon ends the host: "proxy.lan:3128" gives host "proxy.lan" and port
    // 3128.
    host_end = colon;
  }
  host = text.substr(0, host_end);
  // The port stays 0 when the text names only a host.
  port = 0;
  const Text rest = text.substr(host_end);
  if (rest.empty()) {
    return !host.empty();
  }
  // Anything after the host must be ':' followed by a valid port; "[::1]x" fails because the rest
  // starts with 'x'.
  return !host.empty() && rest.front() == ':' && is_port(rest.substr(1), port);
}

// An empty value or the direct keyword leaves `mode` as it was; any other word is reported and the
// mode is kept.
void read_fetch_mode(SectionReader& reader, FetchMode& mode) {
  const Text text = reader.value(kFetchModeKey);
  if (text == kFetchModeBrowser) {
    mode = FetchMode::browser;
  } else if (!text.empty() && text != kFetchModeDirect) {
    reader.report(kFetchModeKey, kFetchModeUnknown);
  }
}

// A cookie as a browser's Cookie header holds it: name=value pairs.
void read_cookie(SectionReader& reader, const char* key, Text& field) {
  // A cookie with no name=value pair is reported and ignored, and an empty one leaves `field`
  // untouched, so an absent key keeps whatever an earlier key wrote.
  Text cookie;
  read_header_value(reader, key, cookie);
  if (!cookie.empty() && cookie_pairs(cookie).empty()) {
    reader.report(key, kCookieWithoutPairs);
    return;
  }
  if (!cookie.empty()) {
    field = cookie;
  }
}

void read_requests(const std::filesystem::path& file, RequestSettings& requests,
                   std::vector<Text>& problems) {
  SectionReader reader(file, kRequestSection, problems);
  // Cookie is the older key: both marketplaces' session in one.
  Text both;
  read_cookie(reader, kCookieKey, both);
  // The older Cookie key seeds both sessions first; the marketplace keys read next replace a seed
  // only when they hold a usable cookie.
  requests.taobao_cookie = requests.paipai_cookie = both;
  read_cookie(reader, kTaobaoCookieKey, requests.taobao_cookie);
  read_cookie(reader, kPaipaiCookieKey, requests.paipai_cookie);
  read_header_value(reader, "User-Agent", requests.user_agent);
  read_header_value(reader, "Referer", requests.referer);

  const Text proxy = reader.value(kProxyKey);
  Text proxy_user;
  Text proxy_password;
  // User and password are read even when there is no proxy, so that they can be reported as
  // needing one.
  read_header_value(reader, kProxyUserKey, proxy_user);
  read_header_value(reader, kProxyPasswordKey, proxy_password);
  if (!proxy.empty()) {
    if (parse_proxy(proxy, requests.proxy_host, requests.proxy_port)) {
      requests.proxy_user = proxy_user;
      // A password is kept only together with a user; a password given alone is reported further
      // down.
      requests.proxy_password = proxy_user.empty() ? Text() : proxy_password;
    } else {
      // parse_proxy may already have written part of the host before failing, so the host is
      // cleared and requests go out with no proxy.
      requests.proxy_host.clear();
      reader.report(kProxyKey, kProxyMalformed);
    }
  } else {
    if (!proxy_user.empty()) {
      reader.report(kProxyUserKey, kNeedsProxy);
    }
    if (!proxy_password.empty()) {
      reader.report(kProxyPasswordKey, kNeedsProxy);
    }
  }
  if (!proxy.empty() && proxy_user.empty() && !proxy_password.empty()) {
    reader.report(kProxyPasswordKey, kNeedsProxyUser);
  }

  read_fetch_mode(reader, requests.fetch_mode);
  // Browser mode lowers the default to three pages first; read_number runs afterwards, so an
  // explicit 同时页数 still replaces it.
  if (requests.fetch_mode == FetchMode::browser) {
    requests.pages_in_flight = kBrowserPagesInFlight;
  }
  read_number(reader, kPagesInFlightKey, 1, kMostPagesInFlight, requests.pages_in_flight);
  read_number(reader, kRowPauseKey, 0, kLongestRowPauseMs, requests.row_pause_ms);
  read_number(reader, kRenderWaitKey, kShortestRenderWaitMs, kLongestRenderWaitMs,
              requests.render_wait_ms);
}

// Builds the message that a pattern has fewer than `groups` capture groups; with 2, the digits "2"
// sit between the two fixed texts.
Text too_few_groups(unsigned groups) {
  return kPatternGroupsFrom + decimal(groups) + kPatternGroupsEnd;
}

void read_listing_pattern(SectionReader& reader, const char* key, unsigned groups,
                          ListingPattern& field) {
  const Text text = reader.value(key);
  if (text.empty()) {
    return;
  }
  // A pattern that throws while compiling, or that has too few groups, is reported and `field`
  // keeps its default; only a usable pattern replaces it.
  try {
    ListingPattern pattern(text);
    if (pattern.sub_matches() < groups) {
      reader.report(key, too_few_groups(groups));
      return;
    }
    field = std::move(pattern);
  } catch (const std::exception&) {
    reader.report(key, kPatternDoesNotCompile);
  }
}

// Compiled the way the friend-link check compiles it, letter case ignored.
void read_link_pattern(SectionReader& reader, const char* key, Text& field) {
  constexpr unsigned kGroups = 2;  // the friend's address and the link text
  const Text text = reader.value(key);
  if (text.empty()) {
    return;
  }
  try {
    // Compiled only to check it, since the field keeps the text; a pattern with a mark count under
    // two is reported.
    const boost::regex pattern(text, boost::regex::perl | boost::regex::icase);
    if (pattern.mark_count() < kGroups) {
      reader.report(key, too_few_groups(kGroups));
      return;
    }
    field = text;
  } catch (const std::exception&) {
    reader.report(key, kPatternDoesNotCompile);
  }
}

// A marker as written, with \n, \r, \t and \\ standing for a line feed, a carriage
// return, a tab and a backslash (a value cannot hold a line break). A two-byte GBK
// character is taken whole, so its second byte is never read as a backslash.
Text unescape_marker(const Text& text) {
  Text marker;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    // A byte from 0x81 up starts a two-byte character, copied whole with the index moved past both
    // bytes; such a byte at the very end falls through and is copied alone.
    if (byte >= 0x81 && i + 1 < text.size()) {
      marker += text.substr(i++, 2);
      continue;
    }
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const char* escaped = nullptr;
    // Only a backslash followed by n, r, t or another backslash is an escape: a, backslash, n, b
    // becomes a, line feed, b, while backslash-x and a trailing backslash stay as written.
    if (byte == '\\') {
      escaped = next == 'n'    ? "\n"
                : next == 'r'  ? "\r"
                : next == 't'  ? "\t"
                : next == '\\' ? "\\"
                               : nullptr;
    }
    if (escaped != nullptr) {
      marker += escaped;
      // Skips the escape's second character.
      ++i;
    } else {
      marker += text[i];
    }
  }
  return marker;
}

void read_marker(SectionReader& reader, const char* key, Text& field) {
  const Text text = reader.value(key);
  // An empty value keeps the default, so the file cannot set a marker to empty.
  if (!text.empty()) {
    field = unescape_marker(text);
  }
}

// Markers between "|", each with the escapes of a single marker.
void read_marker_list(SectionReader& reader, const char* key, std::vector<Text>& field) {
  const Text text = reader.value(key);
  if (text.empty()) {
    return;
  }
  std::vector<Text> markers = marker_list(text);
  // A value that yields no marker at all is reported and the default list kept.
  if (markers.empty()) {
    reader.report(key, kNoMarkerInList);
    return;
  }
  for (Text& marker : markers) {
    marker = unescape_marker(marker);
  }
  field = std::move(markers);
}

void read_rules(const std::filesystem::path& file, Settings& settings) {
  SectionReader reader(file, kRulesSection, settings.problems);
  ScanRules& scan = settings.scan_rules;
  read_listing_pattern(reader, kPaipaiListingKey, 1, scan.paipai_listing);
  read_listing_pattern(reader, kPaipaiItemCodeKey, 1, scan.paipai_item_code);
  read_marker(reader, kTaobaoBlockStartKey, scan.taobao_block_start);
  read_marker(reader, kTaobaoBlockEndKey, scan.taobao_block_end);
  read_listing_pattern(reader, kTaobaoListingKey, 1, scan.taobao_listing);
  read_number(reader, kTaobaoItemsPerPageKey, 1, kMostItemsPerPage, scan.taobao_items_per_page);
  read_number(reader, kPaipaiItemsPerPageKey, 1, kMostItemsPerPage, scan.paipai_items_per_page);
  read_marker(reader, kPaipaiNoResultsKey, scan.paipai_no_results);
  read_marker(reader, kTaobaoNoResultsKey, scan.taobao_no_results);
  read_marker_list(reader, kPaipaiBlockMarkersKey, scan.paipai_block_markers);
  read_marker_list(reader, kTaobaoBlockMarkersKey, scan.taobao_block_markers);

  // The link patterns' defaults name the hosts of [站点].
  FriendLinkRules& friends = settings.friend_link_rules;
  // The friend-link defaults are rebuilt from the [站点] hosts already loaded, so load_settings must
  // read kKeys before calling this; any value from the file then replaces a default.
  friends = default_friend_link_rules(friend_link_sites(settings));
  read_marker(reader, kPaipaiFriendBlockStartKey, friends.paipai_block_start);
  read_marker(reader, kPaipaiFriendBlockEndKey, friends.paipai_block_end);
  read_link_pattern(reader, kPaipaiFriendLinkKey, friends.paipai_link_pattern);
  read_marker(reader, kTaobaoFriendBlockStartKey, friends.taobao_block_start);
  read_marker(reader, kTaobaoFriendBlockEndKey, friends.taobao_block_end);
  read_link_pattern(reader, kTaobaoFriendLinkKey, friends.taobao_link_pattern);
}

// Puts `separator` before each line once the text is non-empty: {"a", "b"} with "; " gives "a; b",
// and a leading empty line adds no separator.
Text joined(const std::vector<Text>& lines, const Text& separator) {
  Text text;
  for (const Text& line : lines) {
    text += (text.empty() ? Text() : separator) + line;
  }
  return text;
}

}  // namespace

Settings default_settings() {
  Settings settings;
  settings.search_address_parts = {
      "http://search1.paipai.com/cgi-bin/comm_search1?KeyWord=",
      "&sClassid=0&shoptype=&searchType=0&OrderStyle=",
      "&PageNum=",
      "http://s.taobao.com/search?q=",
      "&s=",
  };
  settings.vendor_name = "shopkeeper";
  settings.vendor_site = "https://shopkeeper.example.org";
  settings.vendor_contact = "000000";
  settings.banner_page = "qrc:/pages/banner.html";
  settings.product_page = "qrc:/pages/updates.html";
  settings.help_page = "";
  settings.paipai_item_site = "http://auction1.paipai.com";
  settings.paipai_search_site = "http://search1.paipai.com";
  settings.paipai_domain = "paipai.com";
  settings.paipai_shop_host = "shop.paipai.com";
  settings.taobao_domain = "taobao.com";
  settings.wangwang_status_host = "amos.alicdn.com";
  settings.taobao_login_page = "https://login.taobao.com/member/login.jhtml";
  settings.paipai_login_page = "https://www.paipai.com/";
  // Computed last, from the default hosts set just above.
  settings.friend_link_rules = default_friend_link_rules(friend_link_sites(settings));
  return settings;
}

FriendLinkSites friend_link_sites(const Settings& settings) {
  return {settings.paipai_domain, settings.paipai_shop_host, settings.taobao_domain};
}

Settings load_settings(const std::filesystem::path& file) {
  Settings settings = default_settings();
  for (size_t i = 0; i < settings.search_address_parts.size(); ++i) {
    Text& piece = settings.search_address_parts[i];
    // Each piece is read under the key "0" to "4", with its default as the fallback.
    piece = read_profile_string(file, kSearchAddressSection, std::to_string(i), piece);
  }
  for (const Key& key : kKeys) {
    Text& value = settings.*key.field;
    value = read_profile_string(file, key.section, key.name, value);
  }
  // Order matters: read_rules needs the [站点] values read above, and each reader appends to the
  // same problems list.
  read_requests(file, settings.requests, settings.problems);
  read_rules(file, settings);
  settings.alerts = read_alert_settings(file, settings.problems);
  return settings;
}

MarketplaceCookies marketplace_cookies(const Settings& settings) {
  // A marketplace's cookie goes to its domain, and also to the search address's host when
  // host_in_domain does not count that host inside the domain.
  const auto domains = [](const Text& domain, const Text& search_address) {
    std::vector<Text> names{domain};
    const Text search_host = address_host(search_address);
    if (!search_host.empty() && !host_in_domain(search_host, domain)) {
      names.push_back(search_host);
    }
    return names;
  };
  const std::vector<Text>& parts = settings.search_address_parts;
  // A missing piece becomes an empty address, whose empty host adds no domain.
  const auto part = [&parts](size_t index) { return index < parts.size() ? parts[index] : Text(); };
  return {{settings.requests.taobao_cookie, domains(settings.taobao_domain, part(3))},
          {settings.requests.paipai_cookie, domains(settings.paipai_domain, part(0))}};
}

PageRequest request_template(const Settings& settings) {
  const RequestSettings& requests = settings.requests;
  PageRequest request;
  request.proxy_host = requests.proxy_host;
  request.proxy_port = requests.proxy_port;
  request.proxy_user = requests.proxy_user;
  request.proxy_password = requests.proxy_password;
  MarketplaceCookies cookies = marketplace_cookies(settings);
  // The cookies are moved out of the local copy; a marketplace with no cookie adds no entry, and
  // Taobao comes before Paipai.
  for (DomainCookies* scoped : {&cookies.taobao, &cookies.paipai}) {
    if (!scoped->cookies.empty()) {
      request.domain_cookies.push_back(std::move(*scoped));
    }
  }
  request.referer = requests.referer;
  request.user_agent = requests.user_agent;
  return request;
}

Text settings_problems_message(const std::vector<Text>& problems) {
  // The heading, then a line break and each problem on a line of its own.
  return problems.empty() ? Text() : kSettingsProblemsHeading + ("\n" + joined(problems, "\n"));
}

Text settings_problems_line(const std::vector<Text>& problems) {
  return problems.empty() ? Text()
                          : kSettingsProblemsHeading + joined(problems, kProblemLineSeparator);
}

}  // namespace shop
