// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/scan_rules.h"

namespace shop {

std::vector<Text> marker_list(const Text& text) {
  std::vector<Text> markers;
  for (const Text& piece : split_text(text, "|")) {
    // A piece of only blanks has no first non-blank and is dropped: " a | |b " gives "a" and "b".
    const size_t first = piece.find_first_not_of(" \t");
    if (first != Text::npos) {
      markers.push_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
    }
  }
  return markers;
}

const ScanRules& default_scan_rules() {
  // Built on the first call and shared by every call after it.
  static const ScanRules rules;
  return rules;
}

}  // namespace shop
