// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a command's result pages come from: the browser engine when the settings ask
// for the browser fetch mode, else the plain HTTP fetch.

#include <memory>

#include "cli/command_line.h"
#include "config/settings.h"
#include "lists/marketplace.h"
#include "ranking/page_source.h"

namespace shop {

// The browser's page source in the browser fetch mode, null for the plain fetch. In
// the browser mode of a build without a browser engine `command` says so: then
// `exit_code` is set and null is returned. The browser answers on this thread only
// while its events are handled (run_beside_events).
std::unique_ptr<PageSource> command_page_source(const Settings& settings, Marketplace marketplace,
                                                const CommandParser& command, int& exit_code);

}  // namespace shop
