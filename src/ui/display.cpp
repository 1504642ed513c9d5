// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display.h"

#include <cstdlib>

namespace shop {

bool has_display() {
  // A variable that is set but empty counts as unset.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace shop
