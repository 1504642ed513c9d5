// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser engine as the command line sees it. The engine needs a window system,
// so it lives outside the command line: the executable hands it in at start-up.

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "config/settings.h"
#include "lists/marketplace.h"
#include "ranking/page_source.h"

namespace shop {

struct BrowserSupport {
  // An application object that can run the browser engine: on the offscreen platform
  // for a run, on the display for a window (null when there is no display).
  std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv, bool window)>
      make_application;
  // The page source of a browser-mode run; its end closes the engine.
  std::function<std::unique_ptr<PageSource>(const Settings&, Marketplace)> make_page_source;
  // Shows the login window of the marketplace and returns when it has been closed.
  std::function<void(const Settings&, Marketplace)> log_in;
};

void set_browser_support(BrowserSupport support);
const BrowserSupport& browser_support();

// Puts an application object that can run the browser engine in place of the
// command's (the first call does; nothing else may hold Qt objects then). False
// when the executable has no browser, or a window is wanted and there is no display.
bool start_browser_application(bool window);

}  // namespace shop
