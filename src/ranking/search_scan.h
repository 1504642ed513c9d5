// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pure pieces of the marketplace search scans: search addresses, the item keys
// taken from item addresses, the listings of a result page, and the texts written
// into a row.

#include <cstdint>
#include <string_view>
#include <vector>

#include "config/scan_rules.h"
#include "lists/marketplace.h"
#include "web/listing_pattern.h"
#include "web/system_texts.h"
#include "web/text.h"

namespace shop {

// The text of the page count box as a number: leading spaces skipped, decimal
// digits up to the first other character, 0 when there are none. Values beyond the
// 32-bit range are held at its maximum.
std::int32_t parse_page_count(const Text& text);

// Pieces 0-2 of `parts` around the encoded keyword, the sort code and the page.
Text paipai_search_address(const std::vector<Text>& parts, const Text& keyword,
                           const Text& sort_code, std::int64_t page);
// Pieces 3-4 around the encoded keyword and the item offset of the page (40 items
// to a page), followed by the sort parameter.
Text taobao_search_address(const std::vector<Text>& parts, const Text& keyword, std::int64_t page,
                           const Text& sort_parameter);

// Every run of 32 capitals or digits in the address, in order (non-overlapping).
std::vector<Text> paipai_item_code_candidates(const Text& address);
// The value of `key` in the query after the last "?" of the address, or empty.
Text query_value(const Text& address, const Text& key);

// The part of a Taobao result page between the first "dynamic:" and the last "}}".
Text taobao_result_block(const Text& page);

// Each function below without a ScanRules uses the default rules.
std::vector<Text> paipai_item_code_candidates(const Text& address, const ScanRules& rules);
Text taobao_search_address(const std::vector<Text>& parts, const Text& keyword, std::int64_t page,
                           const Text& sort_parameter, const ScanRules& rules);
Text taobao_result_block(const Text& page, const ScanRules& rules);

int scan_paipai_listings(std::string_view page, const ListingVisitor& visit);
int scan_taobao_listings(std::string_view result_block, const ListingVisitor& visit);

// The 1-based place of the listing whose code equals `item_key` on a result page,
// or 0 when the item is not listed (an empty key is never listed).
int paipai_listing_place(const Text& page, const Text& item_key);
int taobao_listing_place(const Text& page, const Text& item_key);
int paipai_listing_place(const Text& page, const Text& item_key, const ScanRules& rules);
int taobao_listing_place(const Text& page, const Text& item_key, const ScanRules& rules);

// Items on one result page of the marketplace, as the rules count them.
std::int64_t items_per_page(Marketplace marketplace, const ScanRules& rules);

// "P页第K个": the position of a found item.
Text place_text(std::int64_t page, int place);
// "不在N页内", with the page count box's text as it stands.
Text not_within_text(const Text& page_count_text);

}  // namespace shop
