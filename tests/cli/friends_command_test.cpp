// SPDX-License-Identifier: GPL-3.0-or-later
// The friend-link check on the command line: the real executable in a temporary
// working directory, the shops reached through the test server as the proxy of the
// settings file.

#include <gtest/gtest.h>

#include "support/core/fake_shops.h"
#include "support/core/temp_dir.h"
#include "support/gui/shopkeeper_process.h"

namespace shop {
namespace {

using testing::gbk;
using testing::ShopkeeperRun;
using testing::taobao_shop_page;

class FriendsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_file(directory.file("店长设置.ini"),
                        gbk("[请求]\r\n淘宝Cookie=sid=secret-session\r\n代理=127.0.0.1:") +
                            std::to_string(shops.server().port()) + "\r\n");
  }

  ShopkeeperRun friends(const QStringList& arguments) {
    return testing::run_shopkeeper(QStringList{"friends"} + arguments, directory.path());
  }

  testing::FakeShops shops;
  testing::TempDir directory;
};

// One line per friend in the page's order, the page's line breaks and terminal
// controls in a name shown as spaces; a friend that could not be fetched makes the
// exit status 1; a link to a host outside the marketplace is no friend.
TEST_F(FriendsCommand, PrintsOneLinePerFriend) {
  const std::string shop = "http://myshop.taobao.com";
  shops.put(shop + "/", taobao_shop_page({{"http://a.taobao.com", gbk("甲店")},
                                          {"http://b.taobao.com", "B\n\x1b[2Jshop"},
                                          {"http://evil.example/x.taobao.com", "evil"},
                                          {"http://gone.taobao.com", "gone"}}));
  shops.put("http://a.taobao.com/", "see " + shop);
  shops.put("http://b.taobao.com/", "no link back");
  // An error page with a body: an empty one is read again for seconds before it fails.
  shops.put("http://gone.taobao.com/", "gone, see " + shop, 410);

  const ShopkeeperRun run = friends({QString::fromStdString(shop)});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.out,
            "http://a.taobao.com\t甲店\t√\n"
            "http://b.taobao.com\tB  [2Jshop\t×\n"
            "http://gone.taobao.com\tgone\t失败\n");
  EXPECT_EQ(run.err.find("secret-session"), std::string::npos);
  EXPECT_EQ(shops.hits("http://evil.example/x.taobao.com"), 0);

  shops.put("http://gone.taobao.com/", "see " + shop);
  EXPECT_EQ(friends({QString::fromStdString(shop)}).exit_code, 0);
}

TEST_F(FriendsCommand, BadUsageAndAShopPageThatCannotBeFetched) {
  EXPECT_EQ(friends({}).exit_code, 2);
  EXPECT_EQ(friends({"http://a.taobao.com", "http://b.taobao.com"}).exit_code, 2);
  EXPECT_EQ(friends({"--bogus", "http://a.taobao.com"}).exit_code, 2);

  shops.put("http://missing.taobao.com/", "not found", 404);
  const ShopkeeperRun missing = friends({"http://missing.taobao.com"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("could not be fetched"), std::string::npos) << missing.err;

  shops.put("http://nofriends.taobao.com/", "<html>no block</html>");
  const ShopkeeperRun none = friends({"http://nofriends.taobao.com"});
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out, "");
}

}  // namespace
}  // namespace shop
