// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the friend-link check finds a shop's friend links: the marketplace names it
// works with and, per marketplace, the block of a shop page and the pattern of a
// link there. [规则] of the settings may replace each of them.

#include "web/text.h"

namespace shop {

// The marketplace names the check works with (from the settings).
struct FriendLinkSites {
  Text paipai_domain;     // tells a Paipai shop address
  Text paipai_shop_host;  // host of the shops in a Paipai block
  Text taobao_domain;     // tells a Taobao shop address; domain of Taobao friend links
};

// "<span>友情链接</span>", and the end of a Taobao block: LF "</div>" LF "</div>".
extern const Text kTaobaoBlockStart;
extern const Text kTaobaoBlockEnd;
extern const Text kPaipaiBlockStart;
extern const Text kPaipaiBlockEnd;

// The link patterns. In the Paipai one the dots of the host match any byte; the
// Taobao one matches the domain's dots literally.
Text paipai_link_pattern(const Text& shop_host);
Text taobao_link_pattern(const Text& domain);

// Where a shop page keeps its friend links and what a link there looks like, per
// marketplace. In a link pattern capture group 1 is the friend's address and group
// 2 the link text. The defaults are the markers above; the patterns depend on the
// site names, see default_friend_link_rules.
struct FriendLinkRules {
  Text paipai_block_start = kPaipaiBlockStart;
  Text paipai_block_end = kPaipaiBlockEnd;
  Text paipai_link_pattern;
  Text taobao_block_start = kTaobaoBlockStart;
  Text taobao_block_end = kTaobaoBlockEnd;
  Text taobao_link_pattern;
};

// The default markers with the link patterns built from the site names.
FriendLinkRules default_friend_link_rules(const FriendLinkSites& sites);

}  // namespace shop
