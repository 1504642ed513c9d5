// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/pattern_literals.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace shop {
namespace {

TEST(PatternLiterals, ReadsTheFixedTextsOfAPattern) {
  struct Case {
    std::string_view pattern;
    Text prefix;
    std::vector<Text> ordered;
  };
  // A quantified atom is dropped and ends the text before it. This holds even for c+, which needs
  // at least one c: "abc+d" gives the prefix "ab" and then "d". An unquantified group is
  // transparent. An unescaped dot, a class, ^ and $ each end a text, and escaped punctuation
  // counts as its plain byte.
  const Case cases[] = {
      {R"re((http://.*?\.taobao\.com)"  target="_blank">(.*?)</a>)re",
       "http://",
       {".taobao.com\"  target=\"_blank\">", "</a>"}},
      {R"re(<a href="(http://shop.paipai.com/[0-9]*)" target="_blank">(.*?)</a>)re",
       "<a href=\"http://shop",
       {"paipai", "com/", "\" target=\"_blank\">", "</a>"}},
      // A quantified character or group may be absent: it ends a fixed text.
      {"ab?c", "a", {"c"}},
      {"abc+d", "ab", {"d"}},
      {"ab{2,3}?c", "a", {"c"}},
      {"x(yz)*w", "x", {"w"}},
      {"x(y(z)+)w", "xy", {"w"}},
      {"x(yz)w", "xyzw", {}},
      // Classes (with "]" first, POSIX names and escapes inside) and atoms.
      {R"re(a[]x]b[[:alpha:]]c[\]]d\de\.f)re", "a", {"b", "c", "d", "e.f"}},
      {R"re(a\/\"\-b^c$d)re", "a/\"-b", {"c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::optional<PatternLiterals> literals = pattern_literals(c.pattern);
    ASSERT_TRUE(literals.has_value());
    EXPECT_EQ(literals->prefix, c.prefix);
    EXPECT_EQ(literals->ordered, c.ordered);
  }
}

// Any construct it does not read, or a pattern whose first element is not fixed, gives no value at
// all. So do unbalanced brackets, a quantifier with nothing before it, and a trailing backslash.
TEST(PatternLiterals, NothingForSyntaxItDoesNotFollowOrNoFixedBeginning) {
  for (const std::string_view pattern :
       {"",        ".*abc",   "[ab]cd",    "(ab)?cd", "a?bc", "\\dabc", "abc|abd",
        "(?i)abc", "a(?=b)c", "\\Qa.b\\E", "a\\x41",  "a\\1", "a\\<b",  "\\Aab",
        "a\\Gb",   "a(b",     "a)b",       "a[bc",    "a{2",  "*a",     "a\\"}) {
    EXPECT_FALSE(pattern_literals(pattern).has_value()) << pattern;
  }
}

TEST(LiteralFinder, FindsBytesIgnoringOnlyTheCaseOfAsciiLetters) {
  const std::string_view text = "xx<A HREF=x \xC4\xE3 \xC4\xC3 <a href=";
  struct Case {
    std::string_view literal;
    bool ignore_case;
    std::size_t from;
    std::size_t found;
  };
  // The 26-byte text has "<A HREF=" at 2, the high bytes at 12 and 15, and "<a href=" at 18. An
  // empty literal is found at from itself, and a from past the end gives npos.
  const Case cases[] = {
      {"<a href=", true, 0, 2},
      {"<a href=", true, 3, 18},
      {"<a href=", false, 0, 18},
      {"<a href=", true, 19, std::string_view::npos},
      {"\xC4\xC3", true, 0, 15},
      {"\xE4\xE3", true, 0, std::string_view::npos},  // bytes from 0x80 up are never folded
      {"", true, 4, 4},
      {"href=", true, 27, std::string_view::npos},
      {"href=", true, 99, std::string_view::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiteralFinder(c.literal, c.ignore_case).find(text, c.from), c.found)
        << c.literal << " from " << c.from;
  }
}

TEST(LiteralFinder, FindsTheLastOccurrenceEndingByAPosition) {
  const std::string_view text = "xx<A HREF=x \xC4\xE3 \xC4\xC3 <a href=";
  struct Case {
    std::string_view literal;
    bool ignore_case;
    std::size_t end;
    std::size_t found;
  };
  // An occurrence counts only if it ends at or before end. "<a href=" at 18 ends at 26, so end 25
  // falls back to the one at 2. That one ends at 10, so end 9 finds nothing.
  const Case cases[] = {
      {"<a href=", true, 99, 18},
      {"<a href=", true, 25, 2},
      {"<a href=", true, 9, std::string_view::npos},
      {"<a href=", false, 25, std::string_view::npos},
      {"\xC4\xE3", true, 99, 12},
      {"\xE4\xE3", true, 99, std::string_view::npos},
      {"", true, 4, 4},
      {"xx", false, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiteralFinder(c.literal, c.ignore_case).find_last(text, c.end), c.found)
        << c.literal << " ending by " << c.end;
  }
}

bool same_up_to_case(std::string_view text, std::size_t at, std::string_view literal,
                     bool ignore_case) {
  // The caller must ensure at + literal.size() <= text.size(). Letters fold only when both bytes
  // are below 0x80, so the reference never folds high bytes, whatever the locale.
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[at + i]);
    const auto b = static_cast<unsigned char>(literal[i]);
    const bool letters = a < 0x80 && b < 0x80 && std::isalpha(a) && std::isalpha(b);
    if (a != b && !(ignore_case && letters && std::tolower(a) == std::tolower(b))) {
      return false;
    }
  }
  return true;
}

// Texts and literals over a few bytes that fold and a few that must not: both
// searches find what a byte-by-byte comparison finds, from every position.
TEST(LiteralFinder, FindsWhatAComparisonAtEveryPositionFinds) {
  // The byte set mixes ASCII letters in both cases with a hyphen and two high bytes that must
  // never fold into each other.
  const std::string_view bytes = "aAbB-\xC4\xE4";
  // A fixed seed makes every run, and any failure, repeat exactly.
  std::mt19937 random(20261213);
  const auto random_text = [&](std::size_t most) {
    // Lengths run from 0 to most inclusive, so empty texts and empty literals are also tested.
    std::string text(random() % (most + 1), ' ');
    for (char& c : text) {
      c = bytes[random() % bytes.size()];
    }
    return text;
  };
  for (int round = 0; round < 2000; ++round) {
    const std::string text = random_text(24);
    const std::string literal = random_text(4);
    for (const bool ignore_case : {false, true}) {
      const LiteralFinder finder(literal, ignore_case);
      std::size_t last = std::string_view::npos;  // the last occurrence ending by `end`
      // As end rises, last is updated whenever an occurrence ends exactly at end. It therefore
      // always holds the last occurrence that ends by end.
      for (std::size_t end = 0; end <= text.size(); ++end) {
        if (end >= literal.size() &&
            same_up_to_case(text, end - literal.size(), literal, ignore_case)) {
          last = end - literal.size();
        }
        ASSERT_EQ(finder.find_last(text, end), last) << literal << " in " << text << " ending by "
                                                     << end << " ignoring case " << ignore_case;
      }
      std::size_t first = std::string_view::npos;  // the first occurrence from `from`
      // from runs downward from text.size() to 0, so first is always the nearest occurrence at or
      // after from. The starting value, text.size(), checks a search that begins at the very end.
      for (std::size_t from = text.size() + 1; from-- > 0;) {
        if (from + literal.size() <= text.size() &&
            same_up_to_case(text, from, literal, ignore_case)) {
          first = from;
        }
        ASSERT_EQ(finder.find(text, from), first)
            << literal << " in " << text << " from " << from << " ignoring case " << ignore_case;
      }
    }
  }
}

TEST(OrderedLiterals, TheLastPositionFromWhichTheyStillFollowInOrder) {
  const std::string_view text = "a-B-c a-b";
  constexpr std::size_t kNone = std::string_view::npos;
  struct Case {
    std::vector<Text> literals;
    bool ignore_case;
    std::size_t from;
    std::size_t latest;  // kNone: they do not follow from `from`
    const char* why;
  };
  // In "a-B-c a-b", latest_start gives the last start of the first literal from which all the
  // literals still follow in order. Ignoring case, b then c fits only at the B at 2. An empty list
  // gives the text length, 9.
  const Case cases[] = {
      {{"b", "c"}, true, 0, 2, ""},
      {{"b", "c"}, true, 2, 2, ""},
      {{"b", "c"}, true, 3, kNone, "no c after the second b"},
      {{"b", "c"}, true, 5, kNone, ""},
      {{"b"}, false, 0, 8, "the lower-case b at the end"},
      {{"b"}, false, 9, kNone, ""},
      {{"c", "b"}, true, 4, 4, ""},
      {{"c", "b"}, true, 5, kNone, "no c from position 5"},
      {{"a", "a", "b"}, false, 0, 0, "the second a is the last"},
      {{"a", "a", "b"}, false, 1, kNone, "one a after position 1 only"},
      {{}, true, 3, 9, "nothing to follow"},
      {{"x"}, true, 0, kNone, ""},
  };
  for (const Case& c : cases) {
    const std::optional<std::size_t> latest =
        OrderedLiterals(c.literals, c.ignore_case).latest_start(text, c.from);
    EXPECT_EQ(latest.value_or(kNone), c.latest)
        << testing::PrintToString(c.literals) << " from " << c.from << ": " << c.why;
  }
}

}  // namespace
}  // namespace shop
