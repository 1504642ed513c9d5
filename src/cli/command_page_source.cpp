#include "cli/command_page_source.h"

#include "cli/browser_support.h"

namespace shop {

std::optional<int> open_page_source(const Settings& settings, Marketplace marketplace,
                                    const CommandParser& command,
                                    std::unique_ptr<PageSource>& source) {
  if (settings.requests.fetch_mode != FetchMode::browser) {
    return std::nullopt;
  }
  if (!start_browser_application(false)) {
    return command.fail(
        QStringLiteral("this build has no browser engine for the fetch mode of the settings file"),
        kExitRowFailed);
  }
  source = browser_support().make_page_source(settings, marketplace);
  return std::nullopt;
}

}  // namespace shop
