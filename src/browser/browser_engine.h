// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser engine behind the browser fetch mode and the login window: its
// process-wide set-up and the one persistent profile of the working directory,
// whose cookies keep a seller's login between runs.

#include <QWebEngineProfile>

namespace shop {

// Call in main() before the application object exists. Timers of pages that no one
// looks at are not slowed down (result pages render offscreen), and a process
// running as root turns Chromium's sandbox off, which cannot start then.
void prepare_browser_engine();

// The profile whose storage is the folder "浏览器资料" of the working directory,
// created on first use with owner-only permissions; session cookies are kept too.
// Call on the user-interface thread. The first call as root says once on standard
// error that the sandbox is off.
QWebEngineProfile& browser_profile();

// Deletes the profile, which must outlive its pages and go before the application
// object does. A later browser_profile() opens it again.
void close_browser_profile();

}  // namespace shop
