// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/prefix_first_regex.h"

#include <exception>

namespace shop {
namespace {

constexpr std::size_t npos = std::string_view::npos;

boost::regex::flag_type syntax_of(LetterCase letter_case) {
  return letter_case == LetterCase::ascii_ignored ? boost::regex::perl | boost::regex::icase
                                                  : boost::regex::perl;
}

}  // namespace

// Members are built in declaration order, so `regex_` compiles first. A pattern that does not
// compile throws before its literals are read.
PrefixFirstRegex::PrefixFirstRegex(std::string_view pattern, LetterCase letter_case,
                                   EmptyMatches empty_matches)
    : regex_(pattern.begin(), pattern.end(), syntax_of(letter_case)),
      literals_(literals_of(pattern, letter_case)),
      empty_matches_(empty_matches) {}

// The ordered texts get the same case setting as the expression's `icase` flag. Otherwise the
// literal pre-check could reject text that the expression would match.
std::optional<PrefixFirstRegex::Literals> PrefixFirstRegex::literals_of(std::string_view pattern,
                                                                        LetterCase letter_case) {
  std::optional<PatternLiterals> literals = pattern_literals(pattern);
  if (!literals) {
    return std::nullopt;
  }
  const bool ignore_ascii_case = letter_case == LetterCase::ascii_ignored;
  // The prefix is kept twice: as text for `prefix()`, and as a finder for the search.
  return Literals{literals->prefix, LiteralFinder(literals->prefix, ignore_ascii_case),
                  OrderedLiterals(literals->ordered, ignore_ascii_case)};
}

std::string_view PrefixFirstRegex::prefix() const {
  return literals_ ? std::string_view(literals_->prefix) : std::string_view();
}

int PrefixFirstRegex::search(std::string_view text, const RegexMatchVisitor& visit) const {
  try {
    // When `literals_` is empty, `pattern_literals` could not read the pattern, so every position
    // of the text has to be tried.
    return literals_ ? search_at_prefixes(text, visit) : search_whole_text(text, visit);
  } catch (const std::exception&) {
    return 0;
  }
}

// A match of the search over the whole text begins at the first place where the
// prefix occurs and the expression, anchored there, matches. Past the last place
// the later fixed texts still follow, no match can begin.
int PrefixFirstRegex::search_at_prefixes(std::string_view text,
                                         const RegexMatchVisitor& visit) const {
  const LiteralFinder& prefix = literals_->prefix_finder;
  std::size_t at = prefix.find(text, 0);
  if (at == npos) {
    return 0;
  }
  // This is computed once. It is the last offset from which all later fixed texts still follow the
  // first prefix occurrence. When none remains, no match exists anywhere and the search stops
  // before the expression runs once.
  const std::optional<std::size_t> rest_start =
      literals_->rest.latest_start(text, at + prefix.size());
  if (!rest_start) {
    return 0;
  }
  RegexMatch match;
  int number = 0;
  // A candidate whose prefix would end past `rest_start` cannot be followed by the later texts.
  // For example, with a 2-byte prefix and `rest_start` 10, the last candidate tried is at 8.
  while (at != npos && at + prefix.size() <= *rest_start) {
    // `match_continuous` anchors the attempt at `at`. `match_prev_avail` lets `^`, `\b` and
    // lookbehind see the byte in front; at offset 0 there is no such byte.
    const auto flags =
        at == 0 ? boost::match_continuous : boost::match_continuous | boost::match_prev_avail;
    if (!boost::regex_search(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), match,
                             regex_, flags)) {
      // A failed anchored attempt moves on one byte, so an occurrence overlapping the failed one
      // is still tried.
      at = prefix.find(text, at + 1);
      continue;
    }
    ++number;
    if (visit(match)) {
      return number;
    }
    // The next candidate is searched from the match's end, which keeps matches non-overlapping.
    // The match holds the non-empty prefix, so this end lies past `at`.
    at = prefix.find(text, static_cast<std::size_t>(match[0].second - text.begin()));
  }
  return 0;
}

int PrefixFirstRegex::search_whole_text(std::string_view text,
                                        const RegexMatchVisitor& visit) const {
  // `match_not_null` makes Boost refuse empty matches, which gives the `EmptyMatches::skipped`
  // behaviour.
  const auto flags =
      empty_matches_ == EmptyMatches::skipped ? boost::match_not_null : boost::match_default;
  int number = 0;
  for (boost::regex_iterator<std::string_view::const_iterator>
           match(text.begin(), text.end(), regex_, flags),
       end;
       match != end; ++match) {
    ++number;
    if (visit(*match)) {
      return number;
    }
  }
  return 0;
}

}  // namespace shop
