// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The option --sort NAME of a command that searches a marketplace.

#include <QCommandLineOption>
#include <optional>

#include "cli/command_line.h"
#include "lists/marketplace.h"
#include "ranking/sort_orders.h"

namespace shop {

QCommandLineOption sort_option();

// The sort order --sort names, nothing when it is not given. A name that is no sort
// order of the marketplace (`marketplace_name` in the reason) is a usage error, which
// `command` reports: then `exit_code` is set and nothing is returned.
std::optional<SortOrder> sort_argument(CommandParser& command, const QCommandLineOption& option,
                                       Marketplace marketplace, const QString& marketplace_name,
                                       int& exit_code);

}  // namespace shop
