// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/listing_pattern.h"

#include "web/prefix_first_regex.h"

namespace shop {
namespace {

// Cuts sub-match 1 out of `text` by its offset from text.begin(), so the match must come from a
// search of this same text; an empty view when group 1 took no part in the match.
std::string_view sub_match_1(std::string_view text, const RegexMatch& match) {
  const auto& code = match[1];
  if (!code.matched) {
    return {};
  }
  return text.substr(static_cast<size_t>(code.first - text.begin()),
                     static_cast<size_t>(code.length()));
}

}  // namespace

// Kept const behind the shared pointer, so copies of a ListingPattern share one compiled form.
struct ListingPattern::Compiled {
  Text text;
  PrefixFirstRegex regex;
};

ListingPattern::ListingPattern(std::string_view pattern)
    : compiled_(std::make_shared<const Compiled>(Compiled{
          Text(pattern), PrefixFirstRegex(pattern, LetterCase::exact, EmptyMatches::visited)})) {}

const Text& ListingPattern::text() const {
  return compiled_->text;
}

unsigned ListingPattern::sub_matches() const {
  return static_cast<unsigned>(compiled_->regex.regex().mark_count());
}

std::string_view ListingPattern::fixed_prefix() const {
  return compiled_->regex.prefix();
}

// The visitor's answer goes back unchanged to the search, so true from `visit` stops the scan at
// that match.
int ListingPattern::scan(std::string_view text, const ListingVisitor& visit) const {
  return compiled_->regex.search(
      text, [&](const RegexMatch& match) { return visit(sub_match_1(text, match)); });
}

}  // namespace shop
