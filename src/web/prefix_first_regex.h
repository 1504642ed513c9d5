// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A regular expression searched for where its fixed beginning occurs: a literal
// search finds the places a match can begin, and the expression is tried anchored
// at each. That finds the matches of a search over the whole text at a fraction of
// its cost, and gives up at once on text where the expression's later fixed texts
// no longer follow.

#include <boost/regex.hpp>
#include <functional>
#include <optional>
#include <string_view>

#include "web/pattern_literals.h"

namespace shop {

enum class LetterCase { exact, ascii_ignored };
// Whether a match of no text at all is handed over (only an expression without a
// fixed beginning can match the empty text).
enum class EmptyMatches { visited, skipped };

using RegexMatch = boost::match_results<std::string_view::const_iterator>;
// Called with each match in order; returns true to stop the search there.
using RegexMatchVisitor = std::function<bool(const RegexMatch& match)>;

// Perl syntax. Searches are const: any number of threads may search at once.
class PrefixFirstRegex {
 public:
  // Throws std::runtime_error when the pattern does not compile.
  PrefixFirstRegex(std::string_view pattern, LetterCase letter_case, EmptyMatches empty_matches);

  const boost::regex& regex() const { return regex_; }
  // The fixed text every match begins with (up to case when the case is ignored);
  // empty when the pattern has none this reading can vouch for.
  std::string_view prefix() const;

  // Calls `visit` with each non-overlapping match from the start, until it returns
  // true; returns the 1-based number of that match, or 0. Without a fixed beginning
  // the whole text is searched. Boost.Regex gives up on input that would take too
  // long: that ends the search after the matches already visited, and gives 0.
  int search(std::string_view text, const RegexMatchVisitor& visit) const;

 private:
  int search_at_prefixes(std::string_view text, const RegexMatchVisitor& visit) const;
  int search_whole_text(std::string_view text, const RegexMatchVisitor& visit) const;

  // What a match is bound to contain, when the pattern tells.
  struct Literals {
    Text prefix;
    LiteralFinder prefix_finder;
    OrderedLiterals rest;
  };
  static std::optional<Literals> literals_of(std::string_view pattern, LetterCase letter_case);

  boost::regex regex_;
  std::optional<Literals> literals_;
  EmptyMatches empty_matches_;
};

}  // namespace shop
