// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The friend-link block of a shop page: cutting it out per marketplace, the links
// it holds, and the test whether a friend's page links back to the shop.

#include <vector>

#include "config/friend_link_rules.h"
#include "web/text.h"

namespace shop {

struct FriendLink {
  Text address;  // capture group 1
  Text name;     // capture group 2: the link text, markup included
};

// Every non-overlapping match of `pattern` in `text` from the start, compiled with
// Perl syntax and ignoring ASCII letter case. A pattern that does not compile gives
// nothing; a matching error ends the search and keeps the links found before it.
// When the pattern begins with fixed text, the pattern is tried only where that
// text occurs, and only while the rest of its fixed texts still follow: the same
// links as a search over the whole text, without its cost on hostile blocks.
std::vector<FriendLink> find_friend_links(const Text& text, const Text& pattern);

// A friend link belongs to the marketplace when the host of its address is the shop's
// own host or a host inside the marketplace's domain. The host is read from the
// address as a client would read it: whatever a pattern matched, a link leading
// anywhere else is no friend shop.
bool is_marketplace_link(const Text& link_address, const Text& shop_address,
                         const Text& marketplace_domain);

// The links of a shop page: the block cut and the pattern chosen by the domain
// names found in the shop address (case-sensitive). An address with both domains
// has the Taobao cut applied to the Paipai block and is matched by the Taobao
// pattern; one with neither gives nothing. Only the marketplace's own links are
// kept (is_marketplace_link, with the domain of the pattern chosen).
std::vector<FriendLink> extract_friend_links(const Text& page, const Text& shop_address,
                                             const FriendLinkSites& sites,
                                             const FriendLinkRules& rules);
// The same with default_friend_link_rules(sites).
std::vector<FriendLink> extract_friend_links(const Text& page, const Text& shop_address,
                                             const FriendLinkSites& sites);

// What a friend's page must contain to link back: the shop address less one
// trailing slash.
Text link_back_address(const Text& shop_address);
bool links_back(const Text& friend_page, const Text& link_back_address);

}  // namespace shop
