// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_page_source.h"

#include "cli/browser_support.h"

namespace shop {

// Returns null for the plain fetch without touching exit_code. In browser mode, a build whose
// application cannot be started sets exit_code to 1 after printing the reason.
std::unique_ptr<PageSource> command_page_source(const Settings& settings, Marketplace marketplace,
                                                const CommandParser& command, int& exit_code) {
  if (settings.requests.fetch_mode != FetchMode::browser) {
    return nullptr;
  }
  if (!start_browser_application(false)) {
    exit_code = command.fail(QStringLiteral("this build has no browser engine for the fetch mode "
                                            "of the settings file"),
                             kExitRowFailed);
    return nullptr;
  }
  return browser_support().make_page_source(settings, marketplace);
}

}  // namespace shop
