// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/prefix_first_regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shop {
namespace {

// This holds the text of every match visited, plus the number that search returned.
struct Search {
  std::vector<std::string> matches;
  int stopped_at = 0;
};

// Every match visited, until the one numbered `stop_at` (1-based; 0: none).
Search search(const PrefixFirstRegex& regex, std::string_view text, int stop_at = 0) {
  Search result;
  // The visitor returns true to stop, and search then returns that match's 1-based number, or 0
  // once the text runs out. A stop_at of 0 never equals a count, so every match is visited.
  result.stopped_at = regex.search(text, [&](const RegexMatch& match) {
    result.matches.push_back(match[0].str());
    return static_cast<int>(result.matches.size()) == stop_at;
  });
  return result;
}

using Matches = std::vector<std::string>;

TEST(PrefixFirstRegex, StopsWhereTheVisitorSaysAndTellsWhichMatchThatWas) {
  for (const std::string_view pattern : {"id=([0-9]+);", "[i]d=([0-9]+);"}) {
    SCOPED_TRACE(pattern);
    const PrefixFirstRegex regex(pattern, LetterCase::exact, EmptyMatches::visited);
    // A pattern starting with a class has no fixed beginning, so prefix() is empty. Both patterns
    // must still find the same matches.
    EXPECT_EQ(regex.prefix().empty(), pattern.front() == '[');
    // "id=x;" lacks a digit, so it is never a match.
    const std::string_view text = "id=1; id=x; id=22; id=333;";
    const Search whole = search(regex, text);
    EXPECT_EQ(whole.matches, (Matches{"id=1;", "id=22;", "id=333;"}));
    EXPECT_EQ(whole.stopped_at, 0);
    const Search stopped = search(regex, text, 2);
    EXPECT_EQ(stopped.matches, (Matches{"id=1;", "id=22;"}));
    EXPECT_EQ(stopped.stopped_at, 2);
  }
}

TEST(PrefixFirstRegex, LetterCaseOfTheFixedTexts) {
  const std::string_view text = "AB1cd ab2CD ab3cd Ab4cD";
  const struct {
    LetterCase letter_case;
    Matches matches;
  } cases[] = {
      {LetterCase::exact, {"ab3cd"}},
      {LetterCase::ascii_ignored, {"AB1cd", "ab2CD", "ab3cd", "Ab4cD"}},
  };
  for (const auto& c : cases) {
    // The fixed beginning "ab" and the later fixed text "cd" both count.
    const PrefixFirstRegex regex("ab([0-9])cd", c.letter_case, EmptyMatches::visited);
    EXPECT_EQ(regex.prefix(), "ab");
    EXPECT_EQ(search(regex, text).matches, c.matches);
  }
}

TEST(PrefixFirstRegex, EmptyMatchesOfAPatternWithoutAFixedBeginning) {
  const std::string_view text = "axxb";
  // (x*) matches empty before a, then "xx", then empty before b and at the end, for four visits.
  // The skipped option keeps only the non-empty match.
  const PrefixFirstRegex visited("(x*)", LetterCase::exact, EmptyMatches::visited);
  EXPECT_EQ(search(visited, text).matches, (Matches{"", "xx", "", ""}));
  const PrefixFirstRegex skipped("(x*)", LetterCase::exact, EmptyMatches::skipped);
  EXPECT_EQ(search(skipped, text).matches, (Matches{"xx"}));
}

TEST(PrefixFirstRegex, AMatcherThatGivesUpEndsTheSearchAfterTheMatchesVisited) {
  // Nested repeats make Boost.Regex give up on a long run of x not followed by y;
  // the match behind that place is never reached.
  const std::string text = "axxy a" + std::string(40, 'x') + "z axxy";
  // The visitor would stop at a second match, but search ends with 0 after the only match found
  // before the give-up.
  const PrefixFirstRegex regex("a(x+x+)+y", LetterCase::exact, EmptyMatches::visited);
  const Search result = search(regex, text, 2);
  EXPECT_EQ(result.matches, (Matches{"axxy"}));
  EXPECT_EQ(result.stopped_at, 0);
}

TEST(PrefixFirstRegex, APatternThatDoesNotCompileThrows) {
  // Constructing with a pattern that fails to compile throws std::runtime_error.
  EXPECT_THROW(PrefixFirstRegex("(unbalanced", LetterCase::exact, EmptyMatches::visited),
               std::runtime_error);
}

}  // namespace
}  // namespace shop
