// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/friend_link_rules.h"

#include <cstring>

#include "web/system_texts.h"

namespace shop {

// The Taobao start marker is the shared system text rather than a literal, while the Paipai
// markers are the literal div tags.
const Text kPaipaiBlockStart = "<div class=\"pfhlkd_link\">";
const Text kPaipaiBlockEnd = "</div>";
const Text kTaobaoBlockStart = kTaobaoFriendBlockStart;
const Text kTaobaoBlockEnd = "\n</div>\n</div>";

namespace {

// A host name taken into a pattern as literal text; with `dots_match_any` its dots
// stay unescaped and match any byte.
Text literal_pattern(const Text& name, bool dots_match_any) {
  static constexpr const char* kSpecial = "\\^$.|?*+()[]{}";
  Text pattern;
  for (const char c : name) {
    // The zero-byte test matters because strchr finds the terminator when asked for '\0' and would
    // escape it. Example: "a.b" stays "a.b" with dots_match_any and becomes "a\.b" without.
    if (c != '\0' && std::strchr(kSpecial, c) != nullptr && !(c == '.' && dots_match_any)) {
      pattern += '\\';
    }
    pattern += c;
  }
  return pattern;
}

}  // namespace

Text paipai_link_pattern(const Text& shop_host) {
  return "<a href=\"(http://" + literal_pattern(shop_host, true) +
         "/[0-9]*)\" target=\"_blank\">(.*?)</a>";
}

Text taobao_link_pattern(const Text& domain) {
  // The lazy run before the escaped dot lets any subdomain stand before the domain; exactly two
  // spaces must precede target.
  return "(http://.*?\\." + literal_pattern(domain, false) + ")\"  target=\"_blank\">(.*?)</a>";
}

FriendLinkRules default_friend_link_rules(const FriendLinkSites& sites) {
  FriendLinkRules rules;
  rules.paipai_link_pattern = paipai_link_pattern(sites.paipai_shop_host);
  rules.taobao_link_pattern = taobao_link_pattern(sites.taobao_domain);
  return rules;
}

}  // namespace shop
