// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text from the web (a page, a marketplace's answer) shown on a terminal line.

#include <QString>

#include "web/text.h"

namespace shop {

// The GBK text as Unicode on one line: line breaks, tabs and terminal control
// sequences become spaces.
QString terminal_text(const Text& text);

}  // namespace shop
