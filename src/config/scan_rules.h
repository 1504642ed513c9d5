// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the ranking scans look for in result pages and item addresses: the built-in
// rules, which [规则] of the settings may replace one by one.

#include <cstdint>
#include <string_view>
#include <vector>

#include "web/listing_pattern.h"
#include "web/system_texts.h"
#include "web/text.h"

namespace shop {

// A Paipai result listing; sub-match 1 is the listed item's code.
inline constexpr std::string_view kPaipaiListingPattern =
    R"re(photo" onmouseover="PP.goodsListProcess.zoomImg\(this,'([A-Z0-9]+)',')re";
// A Taobao listing inside the result block; sub-match 1 is the item id.
inline constexpr std::string_view kTaobaoListingPattern = R"re(nid":"(.*?)")re";
// The Paipai item code inside an item address.
inline constexpr std::string_view kPaipaiItemCodePattern = "([A-Z0-9]{32})";

// The markers of a "|"-separated list, each "|" taken where a character begins;
// blanks around a marker are dropped, and so are empty pieces.
std::vector<Text> marker_list(const Text& text);

struct ScanRules {
  ListingPattern paipai_listing{kPaipaiListingPattern};
  ListingPattern paipai_item_code{kPaipaiItemCodePattern};
  // The Taobao result block: from the first start marker to the last end marker.
  Text taobao_block_start = "dynamic:";
  Text taobao_block_end = "}}";
  ListingPattern taobao_listing{kTaobaoListingPattern};
  std::int64_t taobao_items_per_page = 40;  // the offset step between result pages
  std::int64_t paipai_items_per_page = 40;  // what an overall rank counts a page as
  // Texts that only a page standing in for the results holds (a login or
  // verification page), and the text of a search that found nothing; empty: none.
  std::vector<Text> paipai_block_markers = marker_list(kPaipaiBlockMarkers);
  std::vector<Text> taobao_block_markers = marker_list(kTaobaoBlockMarkers);
  Text paipai_no_results;
  Text taobao_no_results;
};
// The rules above, compiled once for the process.
const ScanRules& default_scan_rules();

}  // namespace shop
