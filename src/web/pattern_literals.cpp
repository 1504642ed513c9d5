// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/pattern_literals.h"

#include <string.h>

#include <algorithm>

namespace shop {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// A token of the pattern as read: a fixed byte, or a break between fixed texts.
constexpr int kBreak = -1;

// Escaped, these stand for themselves ("\<", "\>", "\`" and "\'" are assertions).
constexpr std::string_view kLiteralEscapes = "\\^$.|?*+()[]{}/\"-:=!#&%,;@_~ ";
// Escapes of one character that match something other than fixed text ("\A" and
// "\G" depend on where a search starts, so they are not read).
constexpr std::string_view kAtomEscapes = "dDwWsSbBzZntrfevhHRXlLuUC";
// Characters that are syntax rather than text.
constexpr std::string_view kSyntax = "\\^$.|?*+()[]{}";

unsigned char fold(unsigned char byte, bool ignore_ascii_case) {
  return ignore_ascii_case && byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 32)
                                                         : byte;
}

// Whether `literal` (folded when the case is ignored) stands in the text at `at`.
template <bool ignore_ascii_case>
bool occurs_at(std::string_view text, std::size_t at, std::string_view literal) {
  for (std::size_t i = literal.size(); i > 0; --i) {
    if (fold(static_cast<unsigned char>(text[at + i - 1]), ignore_ascii_case) !=
        static_cast<unsigned char>(literal[i - 1])) {
      return false;
    }
  }
  return true;
}

// The position behind the class that opens at `at`, or npos when it never closes.
std::size_t skip_class(std::string_view pattern, std::size_t at) {
  std::size_t i = at + 1;
  if (i < pattern.size() && pattern[i] == '^') {
    ++i;
  }
  if (i < pattern.size() && pattern[i] == ']') {
    ++i;  // a "]" first in the class is a member
  }
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\\') {
      i += 2;
    } else if (c == '[' && i + 1 < pattern.size() &&
               std::string_view(":.=").find(pattern[i + 1]) != npos) {
      const std::size_t end = pattern.find(Text{pattern[i + 1], ']'}, i + 2);
      if (end == npos) {
        return npos;
      }
      i = end + 2;
    } else if (c == ']') {
      return i + 1;
    } else {
      ++i;
    }
  }
  return npos;
}

// The length of the quantifier at `at` (with its lazy or possessive mark), 0 when
// there is none, npos when a "{" never closes.
std::size_t quantifier_length(std::string_view pattern, std::size_t at) {
  if (at >= pattern.size()) {
    return 0;
  }
  std::size_t end = at + 1;
  if (pattern[at] == '{') {
    const std::size_t close = pattern.find('}', at);
    if (close == npos) {
      return npos;
    }
    end = close + 1;
  } else if (std::string_view("?*+").find(pattern[at]) == npos) {
    return 0;
  }
  if (end < pattern.size() && (pattern[end] == '?' || pattern[end] == '+')) {
    ++end;
  }
  return end - at;
}

// The pattern as fixed bytes and breaks. A quantified character or group is a
// break: it may occur any number of times, none included.
std::optional<std::vector<int>> read_tokens(std::string_view pattern) {
  std::vector<int> tokens;
  std::vector<std::size_t> open_groups;  // the token count where each open group began
  std::size_t at = 0;
  while (at < pattern.size()) {
    const char c = pattern[at];
    std::size_t next = at + 1;
    if (c == '|' || (c == '(' && next < pattern.size() && pattern[next] == '?')) {
      return std::nullopt;
    }
    if (c == '(') {
      open_groups.push_back(tokens.size());
      at = next;
      continue;
    }
    int token = kBreak;
    if (c == ')') {
      if (open_groups.empty()) {
        return std::nullopt;
      }
      const std::size_t quantifier = quantifier_length(pattern, next);
      if (quantifier == npos) {
        return std::nullopt;
      }
      if (quantifier > 0) {
        tokens.resize(open_groups.back());
        tokens.push_back(kBreak);
      }
      open_groups.pop_back();
      at = next + quantifier;
      continue;
    }
    if (c == '[') {
      next = skip_class(pattern, at);
      if (next == npos) {
        return std::nullopt;
      }
    } else if (c == '\\') {
      if (next == pattern.size()) {
        return std::nullopt;
      }
      const char escaped = pattern[next++];
      if (kLiteralEscapes.find(escaped) != npos) {
        token = static_cast<unsigned char>(escaped);
      } else if (kAtomEscapes.find(escaped) == npos) {
        return std::nullopt;
      }
    } else if (std::string_view("?*+{").find(c) != npos) {
      return std::nullopt;  // a quantifier with nothing before it
    } else if (kSyntax.find(c) == npos) {
      token = static_cast<unsigned char>(c);
    }
    const std::size_t quantifier = quantifier_length(pattern, next);
    if (quantifier == npos) {
      return std::nullopt;
    }
    tokens.push_back(quantifier > 0 ? kBreak : token);
    at = next + quantifier;
  }
  if (!open_groups.empty()) {
    return std::nullopt;
  }
  return tokens;
}

}  // namespace

std::optional<PatternLiterals> pattern_literals(std::string_view pattern) {
  const std::optional<std::vector<int>> tokens = read_tokens(pattern);
  if (!tokens || tokens->empty() || tokens->front() == kBreak) {
    return std::nullopt;
  }
  std::vector<Text> runs(1);
  for (const int token : *tokens) {
    if (token != kBreak) {
      runs.back() += static_cast<char>(token);
    } else if (!runs.back().empty()) {
      runs.emplace_back();
    }
  }
  if (runs.back().empty()) {
    runs.pop_back();
  }
  PatternLiterals literals;
  literals.prefix = std::move(runs.front());
  literals.ordered.assign(std::make_move_iterator(runs.begin() + 1),
                          std::make_move_iterator(runs.end()));
  return literals;
}

LiteralFinder::LiteralFinder(std::string_view literal, bool ignore_ascii_case)
    : literal_(literal), ignore_ascii_case_(ignore_ascii_case) {
  for (char& c : literal_) {
    c = static_cast<char>(fold(static_cast<unsigned char>(c), ignore_ascii_case));
  }
  const std::size_t length = literal_.size();
  skip_.fill(length);
  skip_back_.fill(length);
  for (std::size_t i = 0; i + 1 < length; ++i) {
    skip_[static_cast<unsigned char>(literal_[i])] = length - 1 - i;
  }
  for (std::size_t i = length; i-- > 1;) {
    skip_back_[static_cast<unsigned char>(literal_[i])] = i;
  }
  if (ignore_ascii_case) {
    for (unsigned char upper = 'A'; upper <= 'Z'; ++upper) {
      skip_[upper] = skip_[upper + 32];
      skip_back_[upper] = skip_back_[upper + 32];
    }
  }
}

std::size_t LiteralFinder::find(std::string_view text, std::size_t from) const {
  const std::size_t length = literal_.size();
  if (from > text.size() || text.size() - from < length) {
    return npos;
  }
  if (length == 0) {
    return from;
  }
  if (!ignore_ascii_case_) {
    const void* hit = memmem(text.data() + from, text.size() - from, literal_.data(), length);
    return hit == nullptr ? npos
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
  }
  for (std::size_t at = from; at + length <= text.size();
       at += skip_[static_cast<unsigned char>(text[at + length - 1])]) {
    if (occurs_at<true>(text, at, literal_)) {
      return at;
    }
  }
  return npos;
}

std::size_t LiteralFinder::find_last(std::string_view text, std::size_t end) const {
  const std::size_t length = literal_.size();
  end = std::min(end, text.size());
  if (end < length) {
    return npos;
  }
  for (std::size_t at = end - length;;) {
    if (ignore_ascii_case_ ? occurs_at<true>(text, at, literal_)
                           : occurs_at<false>(text, at, literal_)) {
      return at;
    }
    const std::size_t back = skip_back_[static_cast<unsigned char>(text[at])];
    if (back > at) {
      return npos;
    }
    at -= back;
  }
}

OrderedLiterals::OrderedLiterals(const std::vector<Text>& literals, bool ignore_ascii_case) {
  for (const Text& literal : literals) {
    finders_.emplace_back(literal, ignore_ascii_case);
  }
}

std::optional<std::size_t> OrderedLiterals::latest_start(std::string_view text,
                                                         std::size_t from) const {
  std::size_t at = from;
  for (const LiteralFinder& finder : finders_) {
    at = finder.find(text, at);
    if (at == npos) {
      return std::nullopt;
    }
    at += finder.size();
  }
  // Each literal found as late as it can be leaves the most room for those before;
  // none lies before the place where it was found first.
  std::size_t start = std::max(text.size(), from);
  for (auto finder = finders_.rbegin(); finder != finders_.rend(); ++finder) {
    start = finder->find_last(text, start);
  }
  return start;
}

}  // namespace shop
