// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a fetched result page is, as the scan rules read it. A row's outcome is
// decided from the kinds of its pages, so that a page the tool did not understand
// is never taken for a page on which the item is not listed.

#include <cstddef>
#include <vector>

#include "config/scan_rules.h"
#include "lists/marketplace.h"
#include "web/page_fetch.h"
#include "web/text.h"

namespace shop {

enum class PageKind {
  listing,       // the listing pattern matches (inside the result block for Taobao)
  no_results,    // holds the marketplace's no-results marker
  blocked,       // holds a block marker: a login or verification page
  unrecognised,  // none of these: the rules do not understand the page
  not_fetched,   // no body, or an HTTP status of 400 or more
};

// A page as read for one item.
struct PageReading {
  PageKind kind = PageKind::not_fetched;
  // The 1-based place of the item sought, 0 when it is not listed. A page listing
  // the item is a listing page whatever marker it holds too.
  int place = 0;
  // The listings counted: all of them, or those up to the item when it is listed.
  int listings = 0;
  // The item keys of the first listings, in order, as many as were asked for.
  std::vector<Text> first_keys;
  // The block or no-results marker that decided the kind; empty otherwise.
  Text marker;
};

// Reads the answer for `item_key` (empty: none sought). A block marker outweighs
// the listings unless the item is among them.
PageReading read_page(Marketplace marketplace, const FetchedPage& answer, const ScanRules& rules,
                      const Text& item_key, std::size_t keys_wanted = 0);

PageKind classify_page(Marketplace marketplace, const FetchedPage& answer, const ScanRules& rules);

}  // namespace shop
