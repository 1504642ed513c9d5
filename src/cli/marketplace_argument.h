// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The marketplace a command works on, as its one positional argument names it.

#include <QStringList>
#include <optional>

#include "cli/command_line.h"
#include "lists/marketplace.h"

namespace shop {

// "paipai" or "taobao"; anything else (or none, or more) is a usage error, which
// `command` reports: then the exit code is set and nothing is returned.
std::optional<Marketplace> marketplace_argument(const CommandParser& command,
                                                const QStringList& positional, int& exit_code);

}  // namespace shop
