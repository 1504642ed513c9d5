#pragma once
// Where a command's result pages come from: the settings' fetch mode.

#include <memory>
#include <optional>

#include "cli/command_line.h"
#include "config/settings.h"
#include "lists/marketplace.h"
#include "ranking/page_source.h"

namespace shop {

// In the browser mode, puts the browser's application object in place and the
// browser's page source into `source`, whose fetches must then come from another
// thread while this one handles events (run_beside_events); in the plain mode leaves
// `source` null. Returns the exit code, the reason printed, when the browser mode is
// asked for and this build has no browser engine.
std::optional<int> open_page_source(const Settings& settings, Marketplace marketplace,
                                    const CommandParser& command,
                                    std::unique_ptr<PageSource>& source);

}  // namespace shop
