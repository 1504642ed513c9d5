// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two marketplaces the tool works with.

namespace shop {

enum class Marketplace { paipai, taobao };

}  // namespace shop
