// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/row_outcome.h"

#include <algorithm>
#include <array>

#include "ranking/search_scan.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// Indexed by FailureReason's underlying value, so the entries must follow the enum's order: none,
// network, blocked, unrecognised.
constexpr std::array<std::string_view, 4> kFailureNames = {"", "network", "blocked",
                                                           "unrecognised"};

}  // namespace

RowOutcome failed_outcome(FailureReason reason, std::vector<std::int32_t> pages) {
  RowOutcome outcome;
  outcome.kind = RowOutcome::Kind::failed;
  outcome.text = kCheckFailed;
  outcome.failure = reason;
  // Sorting here makes failed_pages ascending whatever order the pages ended in.
  std::sort(pages.begin(), pages.end());
  outcome.failed_pages = std::move(pages);
  return outcome;
}

std::string_view failure_name(FailureReason reason) {
  return kFailureNames[static_cast<size_t>(reason)];
}

std::optional<FailureReason> failure_from_name(std::string_view name) {
  for (size_t i = 0; i < kFailureNames.size(); ++i) {
    if (kFailureNames[i] == name) {
      return static_cast<FailureReason>(i);
    }
  }
  // Any name not in the table gives no reason at all.
  return std::nullopt;
}

bool PageTally::add(std::int32_t page, const PageReading& reading) {
  switch (reading.kind) {
    case PageKind::listing:
      ++pages_understood_;
      lowest_listing_page_ = std::min(lowest_listing_page_, page);
      break;
    case PageKind::no_results:
      ++pages_understood_;
      break;
    case PageKind::blocked:
      blocked_.push_back(page);
      break;
    case PageKind::unrecognised:
      unrecognised_.push_back(page);
      break;
    case PageKind::not_fetched:
      not_fetched_.push_back(page);
      break;
  }
  // A place below 1 means the page does not list the item. Otherwise the pair comparison keeps the
  // earlier position. Found on page 3 at place 5, a later page 2 at place 40 replaces it, while
  // page 3 at place 7, or the same position again, does not.
  if (reading.place < 1 || (found_ && std::pair(found_->page, found_->place) <=
                                          std::pair<std::int64_t, int>(page, reading.place))) {
    return false;
  }
  found_ = RowOutcome();
  found_->kind = RowOutcome::Kind::found;
  found_->page = page;
  found_->place = reading.place;
  found_->text = place_text(page, reading.place);
  return true;
}

void PageTally::add_not_fetched(std::int32_t page) {
  not_fetched_.push_back(page);
}

RowOutcome PageTally::outcome() const {
  // A page without listings after one with listings: the results ended before it.
  std::vector<std::int32_t> not_understood;
  // Unrecognised pages are split. Those after the lowest listing page count as read, because the
  // results had ended, and the rest are failures.
  std::int32_t results_ended = 0;
  for (const std::int32_t page : unrecognised_) {
    // With listings on page 2, unrecognised pages 4 and 5 count as read, but an unrecognised page
    // 1 does not. With no listing page, lowest_listing_page_ stays at the int32 maximum, so every
    // unrecognised page is not understood.
    if (page > lowest_listing_page_) {
      ++results_ended;
    } else {
      not_understood.push_back(page);
    }
  }
  RowOutcome outcome;
  // A found item outweighs any failure. Among failures, blocked pages come before not understood
  // ones, which come before not fetched ones. Only with none of these is the row not within.
  if (found_) {
    outcome = *found_;
  } else if (!blocked_.empty()) {
    outcome = failed_outcome(FailureReason::blocked, blocked_);
  } else if (!not_understood.empty()) {
    outcome = failed_outcome(FailureReason::unrecognised, not_understood);
  } else if (!not_fetched_.empty()) {
    outcome = failed_outcome(FailureReason::network, not_fetched_);
  } else {
    // The text stays empty here; the caller, who knows the page count, writes it.
    outcome.kind = RowOutcome::Kind::not_within;
  }
  // pages_read is set for every kind of outcome, failed ones included.
  outcome.pages_read = pages_understood_ + results_ended;
  return outcome;
}

}  // namespace shop
