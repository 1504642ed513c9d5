// SPDX-License-Identifier: GPL-3.0-or-later
#include "friendlinks/friend_links.h"

#include <exception>

#include "web/address_host.h"
#include "web/prefix_first_regex.h"

namespace shop {
namespace {

// Case-sensitive; an empty domain name (a blank setting) names no site.
bool names_site(const Text& address, const Text& domain) {
  return !domain.empty() && find_text(address, domain) != -1;
}

}  // namespace

std::vector<FriendLink> find_friend_links(const Text& text, const Text& pattern) {
  std::vector<FriendLink> links;
  if (text.empty()) {
    return links;
  }
  try {
    // An empty match is no link: a configured pattern that matches the empty text
    // would otherwise list one link for every byte of the block.
    const PrefixFirstRegex expression(pattern, LetterCase::ascii_ignored, EmptyMatches::skipped);
    expression.search(text, [&links](const RegexMatch& match) {
      links.push_back({match[1].str(), match[2].str()});
      return false;
    });
  } catch (const std::exception&) {
    // A pattern that does not compile finds nothing.
  }
  return links;
}

bool is_marketplace_link(const Text& link_address, const Text& shop_address,
                         const Text& marketplace_domain) {
  const Text host = address_host(link_address);
  return !host.empty() &&
         (host == address_host(shop_address) || host_in_domain(host, marketplace_domain));
}

std::vector<FriendLink> extract_friend_links(const Text& page, const Text& shop_address,
                                             const FriendLinkSites& sites,
                                             const FriendLinkRules& rules) {
  Text block = page;
  const Text* pattern = nullptr;
  const Text* domain = nullptr;
  if (names_site(shop_address, sites.paipai_domain)) {
    block = text_between(block, rules.paipai_block_start, rules.paipai_block_end, 1);
    pattern = &rules.paipai_link_pattern;
    domain = &sites.paipai_domain;
  }
  if (names_site(shop_address, sites.taobao_domain)) {
    block = text_between(block, rules.taobao_block_start, rules.taobao_block_end, 1);
    pattern = &rules.taobao_link_pattern;
    domain = &sites.taobao_domain;
  }
  if (pattern == nullptr || pattern->empty()) {
    return {};
  }
  std::vector<FriendLink> links = find_friend_links(block, *pattern);
  std::erase_if(links, [&](const FriendLink& link) {
    return !is_marketplace_link(link.address, shop_address, *domain);
  });
  return links;
}

std::vector<FriendLink> extract_friend_links(const Text& page, const Text& shop_address,
                                             const FriendLinkSites& sites) {
  return extract_friend_links(page, shop_address, sites, default_friend_link_rules(sites));
}

Text link_back_address(const Text& shop_address) {
  return text_right(shop_address, 1) == "/" ? text_before(shop_address, "/") : shop_address;
}

bool links_back(const Text& friend_page, const Text& link_back_address) {
  // An empty address (the shop typed as "/") would be "found" in every page.
  return !link_back_address.empty() && find_text(friend_page, link_back_address) != -1;
}

}  // namespace shop
