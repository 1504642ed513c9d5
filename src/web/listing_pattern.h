// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A compiled regular expression that a page is scanned with, sub-match 1 of each
// match handed over in order: the listings of a result page, the item codes of an
// address.

#include <functional>
#include <memory>
#include <string_view>

#include "web/text.h"

namespace shop {

// Called with sub-match 1 of each listing, in order; returns true to stop there.
using ListingVisitor = std::function<bool(std::string_view code)>;

// A regular expression for listings (Perl syntax, case-sensitive), compiled once.
// Copies share the compiled form, which any number of threads may use at once.
class ListingPattern {
 public:
  // Throws std::runtime_error when the pattern does not compile.
  explicit ListingPattern(std::string_view pattern);

  const Text& text() const;
  // The number of parenthesised sub-matches of the pattern.
  unsigned sub_matches() const;
  // The literal text every match begins with; empty when it has none to offer.
  std::string_view fixed_prefix() const;

  // Calls `visit` with sub-match 1 of each non-overlapping match, from the start,
  // until it returns true; returns the 1-based number of that match, or 0. With a
  // fixed prefix only the places where the prefix occurs are tried, which finds the
  // same matches as a search over the whole text at a fraction of the cost; without
  // one the whole text is searched. A search that fails on pathological input ends
  // the scan there.
  int scan(std::string_view text, const ListingVisitor& visit) const;

 private:
  struct Compiled;
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace shop
