// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed texts a Perl pattern is bound to contain, found by reading the pattern
// itself, and a literal search for them. They let a search try the pattern only
// where a match can begin, and give up as soon as no match can follow.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "web/text.h"

namespace shop {

struct PatternLiterals {
  Text prefix;                // every match begins with it (byte for byte, up to case)
  std::vector<Text> ordered;  // every match holds these after the prefix, in this order
};

// The literals of a pattern, or nothing when the pattern uses syntax this reading
// does not follow (alternation, "(?" groups, uncommon escapes) or does not begin
// with fixed text. Only the plain parts of the pattern count: a character or group
// with a quantifier, a class, "." and every escape other than an escaped
// punctuation mark end a fixed text.
std::optional<PatternLiterals> pattern_literals(std::string_view pattern);

// A literal search over bytes, optionally ignoring the case of ASCII letters
// (bytes of 0x80 and above always compare exactly).
class LiteralFinder {
 public:
  LiteralFinder(std::string_view literal, bool ignore_ascii_case);
  // The first position at or after `from` where the literal begins, or npos.
  std::size_t find(std::string_view text, std::size_t from) const;
  // The last position where the literal begins and ends at or before `end`, or npos.
  std::size_t find_last(std::string_view text, std::size_t end) const;
  std::size_t size() const { return literal_.size(); }

 private:
  Text literal_;  // letters folded to lower case when the case is ignored
  bool ignore_ascii_case_;
  // Horspool's tables: how far a mismatch moves the search on, by the last byte
  // under the literal (only when the case is ignored: memmem serves otherwise), and
  // back, by the first byte.
  std::array<std::size_t, 256> skip_{};
  std::array<std::size_t, 256> skip_back_{};
};

// Texts that must occur one after another, in this order.
class OrderedLiterals {
 public:
  OrderedLiterals(const std::vector<Text>& literals, bool ignore_ascii_case);
  // The last position from which they all still occur in order, each beginning at
  // or after the end of the one before; nothing when they do not from `from` on.
  // Reads the text forwards from `from` until they have all occurred, and backwards
  // from the end until they have all occurred again: on text where one never does,
  // only the forward reading is done.
  std::optional<std::size_t> latest_start(std::string_view text, std::size_t from) const;

 private:
  std::vector<LiteralFinder> finders_;
};

}  // namespace shop
