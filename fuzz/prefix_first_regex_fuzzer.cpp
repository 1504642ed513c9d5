// SPDX-License-Identifier: GPL-3.0-or-later
// The prefix-first search of any pattern, which reads the pattern's fixed texts
// itself, against a plain Boost.Regex search over the whole text, in both letter
// cases and both ways with empty matches: the same matches in the same order, and
// the number of the one the visitor stops at.
#include <fuzzer/FuzzedDataProvider.h>

#include <boost/regex.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "web/prefix_first_regex.h"

namespace {

using shop::EmptyMatches;
using shop::LetterCase;
using Spans = std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>;  // offset, length

// Pieces of Perl syntax, so that most patterns compile and have fixed texts to read.
const std::string kPatternPieces[] = {
    "a",  "b",   "B", "x",     "-",    "ab",   "\\.", "\\-", ".",   "*",   "+",   "?",
    "*?", "{2}", "(", ")",     "(?:",  "[ab]", "\\d", "\\b", "\\s", "^",   "$",   "|",
    "]",  "\\",  "{", "[^x]-", "\\\"", "\"",   "1",   " ",   "(a)", "\\w", "{1,", "}"};
// Pieces of text in either case, with bytes that no case folding may touch.
const std::string kTextPieces[] = {"a",  "A",  "b",   "B",  "x",  "X",        "-",   ".",
                                   "ab", "AB", "aB",  "1",  "12", " ",        "\"",  "\n",
                                   "-b", "x-", "aab", "bA", "ba", "\xC4\xE1", "\xE4"};

template <std::size_t N>
std::string stitched(FuzzedDataProvider& input, const std::string (&pieces)[N], std::size_t most) {
  std::string text;
  const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, most);
  for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    text += pieces[input.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
  }
  return text;
}

// Every match of the pattern over the whole text; nothing when it does not compile
// or Boost.Regex gives up on the input.
std::optional<Spans> plain_search(const std::string& text, const std::string& pattern,
                                  LetterCase letter_case, EmptyMatches empty_matches) {
  Spans spans;
  try {
    const boost::regex expression(pattern, letter_case == LetterCase::ascii_ignored
                                               ? boost::regex::perl | boost::regex::icase
                                               : boost::regex::perl);
    const auto flags =
        empty_matches == EmptyMatches::skipped ? boost::match_not_null : boost::match_default;
    for (boost::sregex_iterator match(text.begin(), text.end(), expression, flags), end;
         match != end; ++match) {
      spans.emplace_back(match->position(), match->length());
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return spans;
}

void check(const std::string& text, const std::string& pattern, LetterCase letter_case,
           EmptyMatches empty_matches) {
  const std::optional<Spans> expected = plain_search(text, pattern, letter_case, empty_matches);
  if (!expected) {
    return;
  }
  const shop::PrefixFirstRegex regex(pattern, letter_case, empty_matches);
  const std::string_view view(text);
  Spans seen;
  FUZZ_CHECK(regex.search(view, [&](const shop::RegexMatch& match) {
    seen.emplace_back(match[0].first - view.begin(), match.length());
    return false;
  }) == 0);
  FUZZ_CHECK(seen == *expected);
  if (!expected->empty()) {
    const std::size_t stop = expected->size() - 1;
    std::size_t visited = 0;
    FUZZ_CHECK(regex.search(view, [&](const shop::RegexMatch&) { return visited++ == stop; }) ==
               static_cast<int>(stop) + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string pattern = stitched(input, kPatternPieces, 12);
  const std::string text = stitched(input, kTextPieces, 60);
  for (const LetterCase letter_case : {LetterCase::exact, LetterCase::ascii_ignored}) {
    for (const EmptyMatches empty_matches : {EmptyMatches::visited, EmptyMatches::skipped}) {
      check(text, pattern, letter_case, empty_matches);
    }
  }
  return 0;
}
