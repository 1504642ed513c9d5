// SPDX-License-Identifier: GPL-3.0-or-later
// `shopkeeper login paipai|taobao`: opens the browser window of the browser fetch
// mode on the marketplace's login page; the login the seller makes there serves the
// checks that follow.

#include <QDir>

#include "cli/browser_support.h"
#include "cli/command_line.h"
#include "cli/command_settings.h"
#include "cli/marketplace_argument.h"
#include "config/working_directory_lock.h"

namespace shop {

int run_login_command(const QStringList& arguments) {
  CommandParser command(
      QStringLiteral("login"), QStringLiteral("paipai|taobao"),
      QStringLiteral(
          "Opens a browser window on the marketplace's login page (the settings file's "
          "[站点] 淘宝登录页 or 拍拍登录页). Log in there and close the window: checks with "
          "[请求] 抓取方式=浏览器 then use that login, which is kept in the folder 浏览器资料 of "
          "the working directory.\n"
          "Exit status: 0 the window was closed, 1 there is no display, 2 bad usage, 3 the "
          "working directory is in use."));
  command.parser().addPositionalArgument(QStringLiteral("marketplace"),
                                         QStringLiteral("The marketplace: paipai or taobao."));
  if (const std::optional<int> done = command.parse(arguments)) {
    return *done;
  }
  int exit_code = kExitSuccess;
  const std::optional<Marketplace> marketplace =
      marketplace_argument(command, command.parser().positionalArguments(), exit_code);
  if (!marketplace) {
    return exit_code;
  }

  // The profile is the working directory's: no check may use it meanwhile.
  WorkingDirectoryLock lock;
  if (lock.try_lock() == WorkingDirectoryLock::Attempt::busy) {
    return command.fail(QStringLiteral("the working directory %1 is in use by another shopkeeper "
                                       "(a window or a check run)")
                            .arg(QDir::currentPath()),
                        kExitDirectoryInUse);
  }
  const Settings settings = load_command_settings();
  if (!start_browser_application(true)) {
    return command.fail(QStringLiteral("no display (DISPLAY unset): log in from a desktop session"),
                        kExitRowFailed);
  }
  browser_support().log_in(settings, *marketplace);
  return kExitSuccess;
}

}  // namespace shop
