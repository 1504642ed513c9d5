// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line_browser.h"

#include "browser/browser_application.h"
#include "browser/browser_engine.h"
#include "browser/browser_page_source.h"
#include "browser/login_window.h"

namespace shop {
namespace {

// A run's browser page source that closes the engine's profile at its end, before
// the command's application object goes.
class CommandLinePageSource final : public PageSource {
 public:
  // Wraps the browser page source for one run of one marketplace.
  CommandLinePageSource(const Settings& settings, Marketplace marketplace)
      : source_(make_browser_page_source(settings, marketplace)) {}
  ~CommandLinePageSource() override {
    // The source is released before the profile is closed, so the profile is never closed under a
    // live source.
    source_.reset();
    close_browser_profile();
  }
  CommandLinePageSource(const CommandLinePageSource&) = delete;
  CommandLinePageSource& operator=(const CommandLinePageSource&) = delete;

  // Each fetch is passed straight to the wrapped browser source.
  FetchedPage fetch(const PageRequest& request) override { return source_->fetch(request); }

 private:
  std::unique_ptr<BrowserPageSource> source_;
};

}  // namespace

BrowserSupport command_line_browser() {
  BrowserSupport support;
  // The window flag is passed on. The application is returned with ownership, as a
  // QCoreApplication.
  support.make_application = [](int& argc, char** argv, bool window) {
    return std::unique_ptr<QCoreApplication>(make_browser_application(argc, argv, window));
  };
  // Every page source made through this support is the wrapper, so every run's end closes the
  // engine's profile.
  support.make_page_source = [](const Settings& settings, Marketplace marketplace) {
    return std::unique_ptr<PageSource>(
        std::make_unique<CommandLinePageSource>(settings, marketplace));
  };
  // Logging in opens the marketplace's login window with the given settings.
  support.log_in = [](const Settings& settings, Marketplace marketplace) {
    run_login_window(settings, marketplace);
  };
  return support;
}

}  // namespace shop
