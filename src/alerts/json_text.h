// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JSON strings for the messages the alert channels post.

#include <string>
#include <string_view>

namespace shop {

// The UTF-8 text as a quoted JSON string. Quotes, backslashes and control
// characters are escaped, and so are <, >, & and the two Unicode line separators,
// so that the string cannot end early in any consumer that embeds it in a page.
std::string json_string(std::string_view utf8);

}  // namespace shop
