// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/page_classification.h"

#include "ranking/search_scan.h"

namespace shop {
namespace {

// An empty marker never matches, so a rule left empty cannot classify every page.
bool holds(const Text& page, const Text& marker) {
  return !marker.empty() && find_at_character(page, marker) != std::string_view::npos;
}

const std::vector<Text>& block_markers(Marketplace marketplace, const ScanRules& rules) {
  return marketplace == Marketplace::paipai ? rules.paipai_block_markers
                                            : rules.taobao_block_markers;
}

const Text& no_results_marker(Marketplace marketplace, const ScanRules& rules) {
  return marketplace == Marketplace::paipai ? rules.paipai_no_results : rules.taobao_no_results;
}

// Counts the listings, keeps the first keys, and stops at the item sought.
void read_listings(Marketplace marketplace, const Text& page, const ScanRules& rules,
                   const Text& item_key, std::size_t keys_wanted, PageReading& reading) {
  // Each listing found is counted, and its code is kept until keys_wanted codes are held.
  // Returning true ends the scan, which happens only on the sought key, so with no key every
  // listing is counted.
  const auto visit = [&](std::string_view code) {
    ++reading.listings;
    if (reading.first_keys.size() < keys_wanted) {
      reading.first_keys.emplace_back(code);
    }
    return !item_key.empty() && code == item_key;
  };
  // Taobao listings are matched only inside the result block, Paipai listings across the whole
  // page. The scan's result is the item's place, or 0 when the item is absent.
  reading.place = marketplace == Marketplace::paipai
                      ? rules.paipai_listing.scan(page, visit)
                      : rules.taobao_listing.scan(taobao_result_block(page, rules), visit);
}

}  // namespace

PageReading read_page(Marketplace marketplace, const FetchedPage& answer, const ScanRules& rules,
                      const Text& item_key, std::size_t keys_wanted) {
  PageReading reading;
  // An empty body or a status of 400 or more keeps the default reading: not_fetched, with place
  // and listings at 0.
  if (answer.body.empty() || answer.status >= 400) {
    return reading;
  }
  const Text page = body_to_text(answer.body);
  read_listings(marketplace, page, rules, item_key, keys_wanted, reading);
  // This check runs before the block markers, so a page that lists the item stays a listing page
  // even if it also holds a login marker.
  if (reading.place > 0) {
    reading.kind = PageKind::listing;
    return reading;
  }
  // Block markers are tried in rule order, and the first one found is recorded.
  for (const Text& marker : block_markers(marketplace, rules)) {
    if (holds(page, marker)) {
      reading.kind = PageKind::blocked;
      reading.marker = marker;
      return reading;
    }
  }
  // Listings without the item count only once no block marker matched, so a verification page with
  // 5 listing-like matches is still blocked.
  if (reading.listings > 0) {
    reading.kind = PageKind::listing;
  } else if (const Text& marker = no_results_marker(marketplace, rules); holds(page, marker)) {
    reading.kind = PageKind::no_results;
    reading.marker = marker;
  } else {
    reading.kind = PageKind::unrecognised;
  }
  return reading;
}

PageKind classify_page(Marketplace marketplace, const FetchedPage& answer, const ScanRules& rules) {
  // With an empty key the scan never stops early and place stays 0, so only the listings and
  // markers decide the kind.
  return read_page(marketplace, answer, rules, Text()).kind;
}

}  // namespace shop
