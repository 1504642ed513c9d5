// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the check of one row ended, decided from what each of its pages turned out to
// be. Pages end in any order; the outcome does not depend on it.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "ranking/page_classification.h"
#include "web/text.h"

namespace shop {

// Why a row failed: what its pages were instead of result pages.
enum class FailureReason {
  none,
  network,       // a page could not be fetched
  blocked,       // a page was a login or verification page
  unrecognised,  // a page the scan rules do not understand
};

// How the check of one row ended, and the text column 3 ("排名") shows for it.
struct RowOutcome {
  enum class Kind {
    found,       // listed on `page` at `place`: "2页第15个"
    not_within,  // every page was read and none lists the item: "不在10页内"
    failed,      // not found, and some page was not read: "查询失败"
  };
  using FailureReason = shop::FailureReason;
  Kind kind = Kind::not_within;
  std::int64_t page = 0;
  int place = 0;
  Text text;
  // When failed: the reason (a blocked page outweighs an unrecognised one, which
  // outweighs one not fetched) and the pages of that reason, in ascending order.
  FailureReason failure = FailureReason::none;
  std::vector<std::int32_t> failed_pages;
  // How many of the row's pages were read: result pages, no-results pages, and
  // pages without listings after a page with listings (the results had ended).
  std::int32_t pages_read = 0;
};

// "network", "blocked", "unrecognised"; empty for none.
std::string_view failure_name(FailureReason reason);
std::optional<FailureReason> failure_from_name(std::string_view name);

// A failed outcome, "查询失败", for the reason and its pages.
RowOutcome failed_outcome(FailureReason reason, std::vector<std::int32_t> pages = {});

// What the pages of one row have turned out to be so far.
class PageTally {
 public:
  // Adds the page; returns true when it lists the item at a better position than any
  // page before it (the lowest page, then the lowest place).
  bool add(std::int32_t page, const PageReading& reading);
  // A page that was never fetched.
  void add_not_fetched(std::int32_t page);

  const std::optional<RowOutcome>& found() const { return found_; }

  // Found; or not within the pages when every page was read (its text left for the
  // caller, who knows the page count text); or failed with its reason.
  RowOutcome outcome() const;

 private:
  std::optional<RowOutcome> found_;
  std::int32_t lowest_listing_page_ = std::numeric_limits<std::int32_t>::max();
  std::int32_t pages_understood_ = 0;  // listing and no-results pages
  std::vector<std::int32_t> unrecognised_;
  std::vector<std::int32_t> blocked_;
  std::vector<std::int32_t> not_fetched_;
};

}  // namespace shop
