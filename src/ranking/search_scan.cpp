// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/search_scan.h"

#include <limits>
#include <string>

namespace shop {
namespace {

// The listing whose code equals the key; an empty key never names a listing.
ListingVisitor equal_to(const Text& item_key) {
  // The key is captured by reference, so the visitor is only valid while `item_key` lives; each
  // caller passes it straight into one scan call. The scan returns the place of the listing for
  // which this returns true.
  return [&item_key](std::string_view code) { return code == item_key; };
}

// An index past the end gives empty text, so a short `parts` list builds an address with pieces
// left out instead of throwing.
Text piece(const std::vector<Text>& parts, size_t index) {
  return index < parts.size() ? parts[index] : Text();
}

}  // namespace

// When the text is empty or all spaces, `find_first_not_of` gives npos, which is never below
// `size()`, so the loop does not run and 0 is returned. For example, "  12a" gives 12.
std::int32_t parse_page_count(const Text& text) {
  size_t at = text.find_first_not_of(' ');
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // `value` stays at or below the 32-bit maximum before this step, so `value * 10 + 9` cannot
    // overflow 64 bits.
    value = value * 10 + (text[at] - '0');
    // The check runs after every digit, so "3000000000" is cut off at its tenth digit and gives
    // the 32-bit maximum.
    if (value > std::numeric_limits<std::int32_t>::max()) {
      return std::numeric_limits<std::int32_t>::max();
    }
  }
  return static_cast<std::int32_t>(value);
}

Text paipai_search_address(const std::vector<Text>& parts, const Text& keyword,
                           const Text& sort_code, std::int64_t page) {
  // With parts {A, B, C}, sort code "24" and page 3, the result is A + encoded keyword + B + "24"
  // + C + "3".
  return piece(parts, 0) + url_encode(keyword) + piece(parts, 1) + sort_code + piece(parts, 2) +
         std::to_string(page);
}

Text taobao_search_address(const std::vector<Text>& parts, const Text& keyword, std::int64_t page,
                           const Text& sort_parameter) {
  return taobao_search_address(parts, keyword, page, sort_parameter, default_scan_rules());
}

Text taobao_search_address(const std::vector<Text>& parts, const Text& keyword, std::int64_t page,
                           const Text& sort_parameter, const ScanRules& rules) {
  // The page becomes a zero-based item offset. Page 1 gives 0, and page 3 at 40 items a page gives
  // 80.
  return piece(parts, 3) + url_encode(keyword) + piece(parts, 4) +
         std::to_string((page - 1) * rules.taobao_items_per_page) + sort_parameter;
}

std::vector<Text> paipai_item_code_candidates(const Text& address) {
  return paipai_item_code_candidates(address, default_scan_rules());
}

std::vector<Text> paipai_item_code_candidates(const Text& address, const ScanRules& rules) {
  std::vector<Text> codes;
  // Returning false for every code keeps the scan going, so all candidates are collected rather
  // than just the first.
  rules.paipai_item_code.scan(address, [&codes](std::string_view code) {
    codes.emplace_back(code);
    return false;
  });
  return codes;
}

Text query_value(const Text& address, const Text& key) {
  const int mark = find_text_reverse(address, "?");
  if (mark == -1) {
    return {};
  }
  const Text query = address.substr(static_cast<size_t>(mark));
  // The first pair whose key matches wins, so a later duplicate key is ignored.
  for (const Text& pair : split_text(query, "&")) {
    const std::vector<Text> parts = split_text(pair, "=");
    // A pair without "=", or with more than one, splits into a number of parts other than two and
    // is skipped. "b=2=3" is an example.
    if (parts.size() == 2 && parts[0] == key) {
      return parts[1];
    }
  }
  return {};
}

Text taobao_result_block(const Text& page) {
  return taobao_result_block(page, default_scan_rules());
}

Text taobao_result_block(const Text& page, const ScanRules& rules) {
  return text_between(page, rules.taobao_block_start, rules.taobao_block_end, 0);
}

int scan_paipai_listings(std::string_view page, const ListingVisitor& visit) {
  return default_scan_rules().paipai_listing.scan(page, visit);
}

int scan_taobao_listings(std::string_view result_block, const ListingVisitor& visit) {
  return default_scan_rules().taobao_listing.scan(result_block, visit);
}

int paipai_listing_place(const Text& page, const Text& item_key) {
  return paipai_listing_place(page, item_key, default_scan_rules());
}

int taobao_listing_place(const Text& page, const Text& item_key) {
  return taobao_listing_place(page, item_key, default_scan_rules());
}

int paipai_listing_place(const Text& page, const Text& item_key, const ScanRules& rules) {
  // An empty key returns 0 without scanning the page at all.
  return item_key.empty() ? 0 : rules.paipai_listing.scan(page, equal_to(item_key));
}

int taobao_listing_place(const Text& page, const Text& item_key, const ScanRules& rules) {
  return item_key.empty()
             ? 0
             : rules.taobao_listing.scan(taobao_result_block(page, rules), equal_to(item_key));
}

std::int64_t items_per_page(Marketplace marketplace, const ScanRules& rules) {
  // Every marketplace other than Paipai gets the Taobao count.
  return marketplace == Marketplace::paipai ? rules.paipai_items_per_page
                                            : rules.taobao_items_per_page;
}

Text place_text(std::int64_t page, int place) {
  // For page 3 and place 7, the result is "3", then `kFoundPageWord`, then "7", then
  // `kFoundPlaceWord`.
  return std::to_string(page) + kFoundPageWord + std::to_string(place) + kFoundPlaceWord;
}

Text not_within_text(const Text& page_count_text) {
  // The box's text is not parsed here, so spaces or non-digits typed into it appear unchanged.
  return kNotWithinPrefix + page_count_text + kNotWithinSuffix;
}

}  // namespace shop
