// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file as a command reads it.

#include "config/settings.h"

namespace shop {

// The settings of the working directory; values that could not be used are named on
// one line of standard error.
Settings load_command_settings();

}  // namespace shop
