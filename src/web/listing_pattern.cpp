// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/listing_pattern.h"

#include <string.h>

#include <algorithm>
#include <boost/regex.hpp>
#include <exception>

namespace shop {
namespace {

// Characters with a meaning of their own at the top of a Perl-syntax pattern.
constexpr std::string_view kSpecialCharacters = "\\^$.|?*+()[]{}";
constexpr std::string_view kQuantifiers = "?*+{";

size_t find_bytes(std::string_view text, std::string_view part, size_t from) {
  if (from > text.size()) {
    return std::string_view::npos;
  }
  const void* hit = memmem(text.data() + from, text.size() - from, part.data(), part.size());
  return hit == nullptr ? std::string_view::npos
                        : static_cast<size_t>(static_cast<const char*>(hit) - text.data());
}

using Iterator = std::string_view::const_iterator;

std::string_view sub_match_1(std::string_view text, const boost::match_results<Iterator>& match) {
  const auto& code = match[1];
  if (!code.matched) {
    return {};
  }
  return text.substr(static_cast<size_t>(code.first - text.begin()),
                     static_cast<size_t>(code.length()));
}

// Tries the pattern only where the prefix occurs, anchored there: a match of the
// whole-text search would begin at this very candidate when none begins before it.
int scan_at_prefixes(std::string_view text, const boost::regex& pattern, std::string_view prefix,
                     const ListingVisitor& visit) {
  int number = 0;
  boost::match_results<Iterator> match;
  for (size_t at = find_bytes(text, prefix, 0); at != std::string_view::npos;) {
    const auto flags =
        boost::match_continuous | (at > 0 ? boost::match_prev_avail : boost::match_default);
    if (!boost::regex_search(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), match,
                             pattern, flags)) {
      at = find_bytes(text, prefix, at + 1);
      continue;
    }
    ++number;
    if (visit(sub_match_1(text, match))) {
      return number;
    }
    at = find_bytes(text, prefix, static_cast<size_t>(match[0].second - text.begin()));
  }
  return 0;
}

int scan_whole_text(std::string_view text, const boost::regex& pattern,
                    const ListingVisitor& visit) {
  int number = 0;
  for (boost::regex_iterator<Iterator> it(text.begin(), text.end(), pattern), end; it != end;
       ++it) {
    ++number;
    if (visit(sub_match_1(text, *it))) {
      return number;
    }
  }
  return 0;
}

}  // namespace

struct ListingPattern::Compiled {
  Text text;
  boost::regex regex;
  Text prefix;
};

ListingPattern::ListingPattern(std::string_view pattern)
    : compiled_(std::make_shared<const Compiled>(
          Compiled{Text(pattern), boost::regex(pattern.begin(), pattern.end(), boost::regex::perl),
                   fixed_prefix_of(pattern)})) {}

const Text& ListingPattern::text() const {
  return compiled_->text;
}

unsigned ListingPattern::sub_matches() const {
  return static_cast<unsigned>(compiled_->regex.mark_count());
}

const Text& ListingPattern::fixed_prefix() const {
  return compiled_->prefix;
}

int ListingPattern::scan(std::string_view text, const ListingVisitor& visit) const {
  try {
    return compiled_->prefix.empty()
               ? scan_whole_text(text, compiled_->regex, visit)
               : scan_at_prefixes(text, compiled_->regex, compiled_->prefix, visit);
  } catch (const std::exception&) {
    // Pathological input: the scan ends after the matches already visited.
    return 0;
  }
}

Text fixed_prefix_of(std::string_view pattern) {
  if (pattern.find('|') != std::string_view::npos) {
    return {};
  }
  const size_t end = std::min(pattern.find_first_of(kSpecialCharacters), pattern.size());
  Text prefix(pattern.substr(0, end));
  if (end < pattern.size() && kQuantifiers.find(pattern[end]) != std::string_view::npos &&
      !prefix.empty()) {
    prefix.pop_back();  // made optional or repeated by the quantifier
  }
  return prefix;
}

}  // namespace shop
