// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace shop {

// Standard Base64 (RFC 4648, with padding) on one line.
std::string base64(std::string_view bytes);

}  // namespace shop
