// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The friend-link check as work on plain values: the shop page is fetched, its
// friend links are listed, and each friend's page is checked for a link back. The
// window's button and the `friends` command are front ends of it.

#include <vector>

#include "friendlinks/friend_links.h"
#include "friendlinks/link_back_check.h"
#include "web/page_fetch.h"

namespace shop {

// Told about a check as it goes; the rows are the links in the order listed.
class FriendLinkObserver : public LinkBackObserver {
 public:
  // The shop page's friend links (none when the page could not be fetched), before
  // any friend's page is fetched.
  virtual void links_found(const std::vector<FriendLink>& /*links*/) {}
};

struct FriendLinkSetup {
  FriendLinkSites sites;
  FriendLinkRules rules;
  PageRequest request_template;  // headers, cookies and proxy of every page
};

enum class ShopPageRead { read, not_fetched };

// The whole check of one shop; returns once every friend's row has finished.
ShopPageRead run_friend_link_check(const Text& shop_address, const FriendLinkSetup& setup,
                                   FriendLinkObserver& observer);

}  // namespace shop
