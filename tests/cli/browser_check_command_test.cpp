// SPDX-License-Identifier: GPL-3.0-or-later
// The command line in the browser fetch mode, as a user runs it: without a display,
// and with the login that an earlier process left in the working directory's profile.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QWebEnginePage>
#include <algorithm>
#include <filesystem>

#include "browser/browser_engine.h"
#include "lists/list_file.h"
#include "support/core/scripted_marketplace.h"
#include "support/core/temp_dir.h"
#include "support/gui/shopkeeper_process.h"
#include "support/gui/window_harness.h"

namespace shop {
namespace {

using test_support::ScriptedMarketplace;
using testing::environment_without_display;
using testing::gbk;
using testing::read_file;
using testing::run_shopkeeper;
using testing::ShopkeeperRun;

// The executable in the working directory, with no display of any kind.
ShopkeeperRun shopkeeper_without_display(const QStringList& arguments) {
  const ShopkeeperRun run =
      run_shopkeeper(arguments, std::filesystem::current_path(), environment_without_display());
  EXPECT_FALSE(run.crashed);
  return run;
}

// What a seller's login in the login window leaves behind: the marketplace's
// cookie in the profile of the working directory, kept when the profile closes.
void visit_login_page(const std::string& address) {
  {
    QWebEnginePage page(&browser_profile());
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&] { loaded = true; });
    page.load(QUrl(QString::fromStdString(address)));
    ASSERT_TRUE(testing::wait_until([&] { return loaded; }));
  }
  close_browser_profile();
}

TEST(BrowserCheckCommand, ALoginLeftByAnEarlierProcessServesAChecksWithoutADisplay) {
  ScriptedMarketplace market;
  market.set_listings(0, {"111", "222"});
  testing::TempWorkingDirectory directory;
  market.write_settings(directory.path(), gbk("抓取方式=浏览器\r\n渲染等待毫秒=1000\r\n"));
  const std::filesystem::path list = directory.file("淘宝排名.txt");
  testing::write_file(
      list, format_list_text({{"0", "k", "http://item.taobao.com/item.htm?id=222", "", "", ""}}));

  const ShopkeeperRun logged_out = shopkeeper_without_display({"check", "taobao", "--pages", "1"});
  EXPECT_EQ(logged_out.exit_code, 1);
  EXPECT_EQ(logged_out.out, "0\tk\t查询失败 (登录页)\n");
  EXPECT_EQ(parse_list_text(read_file(list))[0][3], gbk("查询失败"));
  EXPECT_EQ(market.search_pages_served(), 1);
  EXPECT_EQ(QString::fromStdString(logged_out.err).count(QStringLiteral("sandbox")),
            ::geteuid() == 0 ? 1 : 0)
      << logged_out.err;
  const auto profile = std::filesystem::status(directory.file("浏览器资料")).permissions();
  EXPECT_EQ(profile & std::filesystem::perms::all, std::filesystem::perms::owner_all);

  visit_login_page(market.login_page());
  const ShopkeeperRun logged_in = shopkeeper_without_display({"check", "taobao", "--pages", "1"});
  EXPECT_EQ(logged_in.exit_code, 0) << logged_in.err;
  EXPECT_EQ(logged_in.out, "0\tk\t1页第2个\n");
  EXPECT_EQ(parse_list_text(read_file(list))[0][3], gbk("1页第2个"));
}

// The login window needs a display; without one the command says so.
TEST(BrowserCheckCommand, LoginNeedsADisplayAndAMarketplace) {
  testing::TempWorkingDirectory directory;
  const struct {
    QStringList arguments;
    int exit_code;
  } cases[] = {
      {{"login", "taobao"}, 1},
      {{"login"}, 2},
      {{"login", "ebay"}, 2},
  };
  for (const auto& c : cases) {
    const ShopkeeperRun run = shopkeeper_without_display(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
  }
}

}  // namespace
}  // namespace shop
