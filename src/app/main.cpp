// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <cstdio>

#include "app/app_state.h"
#include "app/command_line_browser.h"
#include "app/main_window.h"
#include "app/process_exit.h"
#include "browser/browser_engine.h"
#include "cli/browser_support.h"
#include "cli/command_line.h"
#include "ui/display.h"
#include "web/page_fetch.h"

int main(int argc, char** argv) {
  shop::init_page_fetch();  // before any thread starts
  shop::prepare_browser_engine();
  shop::set_browser_support(shop::command_line_browser());
  // --dir, --version, --help and the sub-commands; they need no display.
  if (const std::optional<int> exit_code = shop::run_command_line(argc, argv)) {
    return *exit_code;
  }
  if (!shop::has_display()) {
    std::fprintf(stderr,
                 "shopkeeper: no display (DISPLAY unset); start it from a desktop session\n");
    return 1;
  }
  // Ties the window to the installed desktop entry (its name and icon on Wayland).
  QGuiApplication::setDesktopFileName(QStringLiteral("shopkeeper"));
  QApplication application(argc, argv);
  // The shared state lives as long as the process; it is never destroyed.
  auto* state = new shop::AppState();
  shop::MainWindow window(*state);
  window.show();
  application.exec();
  shop::end_process(0);
}
