// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser_view.h"

#include <gtest/gtest.h>

#include "support/core/local_server.h"
#include "support/core/temp_dir.h"
#include "support/gui/window_harness.h"
#include "web/fetch_tuning.h"

namespace shop {
namespace {

using testing::wait_until;

TEST(BrowserView, ShowsRemotePagesAndKeepsThePageWhenAFetchFails) {
  FetchTuning fast;
  // A zero pause between fetch polls keeps the failing fetch of the unused port below short, so it
  // finishes inside the fixed wait.
  fast.poll_pause = std::chrono::milliseconds(0);
  ScopedFetchTuning tuning(fast);
  test_support::LocalServer server;
  // The page declares GBK in its meta tag and carries the notice in GBK bytes, so the view finds
  // the UTF-8 text only if it decodes by that charset.
  server.server().Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<html><head><meta charset=\"gbk\"></head><body>" +
                             testing::gbk("店铺公告") + "<script>document.write('x')</script>" +
                             "</body></html>",
                         "text/html");
  });
  server.start();

  BrowserView view;
  view.navigate(server.url("/page"));
  ASSERT_TRUE(
      wait_until([&] { return view.toPlainText().contains(QString::fromUtf8("店铺公告")); }));
  EXPECT_FALSE(view.toPlainText().contains("document.write"))
      << "scripts are neither run nor shown";

  // No server listens on this port, so this fetch fails.
  view.navigate("http://127.0.0.1:" + std::to_string(test_support::unused_local_port()) + "/");
  // The condition never holds, so this only runs the event loop for the whole timeout of 300,
  // which gives the failed fetch time to reach the view.
  testing::wait_until([] { return false; }, 300);
  // The failed navigation leaves the earlier page on show.
  EXPECT_TRUE(view.toPlainText().contains(QString::fromUtf8("店铺公告")));
}

}  // namespace
}  // namespace shop
