// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether this process can show windows.

namespace shop {

// A display of X11 or Wayland is named, or Qt is told which platform to use.
bool has_display();

}  // namespace shop
