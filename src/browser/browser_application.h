// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object of a command that runs the browser engine.

#include <QApplication>
#include <memory>

namespace shop {

// For a run (`window` false) on Qt's offscreen platform, which needs no display; for
// a window on the display, or null when there is none.
std::unique_ptr<QApplication> make_browser_application(int& argc, char** argv, bool window);

}  // namespace shop
