// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/browser_application.h"

#include "ui/display.h"

namespace shop {

std::unique_ptr<QApplication> make_browser_application(int& argc, char** argv, bool window) {
  // The platform must be set in the environment before QApplication exists. A window without a
  // display gets null.
  if (!window) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else if (!has_display()) {
    return nullptr;
  }
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace shop
