// SPDX-License-Identifier: GPL-3.0-or-later
#include "friendlinks/friend_link_run.h"

namespace shop {

ShopPageRead run_friend_link_check(const Text& shop_address, const FriendLinkSetup& setup,
                                   FriendLinkObserver& observer) {
  // A copy of the template, so the shared setup stays unchanged.
  PageRequest request = setup.request_template;
  request.address = shop_address;
  const FetchedPage page = fetch_page_with_status(request);
  // An empty body or an HTTP error status still reaches the observer, as no links, so a front end
  // can clear its rows.
  if (page.body.empty() || page.status >= 400) {
    observer.links_found({});
    return ShopPageRead::not_fetched;
  }
  const std::vector<FriendLink> links =
      extract_friend_links(body_to_text(page.body), shop_address, setup.sites, setup.rules);
  observer.links_found(links);
  std::vector<Text> addresses;
  addresses.reserve(links.size());
  for (const FriendLink& link : links) {
    addresses.push_back(link.address);
  }
  // The addresses keep the links' order, so the row numbers reported back match the list;
  // kFriendPagesAtOnce pages are fetched together.
  check_friend_pages(addresses, link_back_address(shop_address), observer, kFriendPagesAtOnce,
                     setup.request_template);
  return ShopPageRead::read;
}

}  // namespace shop
