// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Item addresses as a seller copies them from the marketplace into a list, for tests
// and benchmarks.

#include <string>

namespace shop::testing {

// An item code as Paipai writes it: 32 hexadecimal digits in capitals.
inline const std::string kItemCode = "9723820700000000040100000C465B4E";

// The address of a Paipai item page that holds `code`.
inline std::string paipai_item_address(const std::string& code) {
  return "http://auction1.paipai.com/search/0/" + code + "-8B80.html";
}

}  // namespace shop::testing
