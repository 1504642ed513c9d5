// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser engine handed to the command line.

#include "cli/browser_support.h"

namespace shop {

BrowserSupport command_line_browser();

}  // namespace shop
