// SPDX-License-Identifier: GPL-3.0-or-later
// The rule test on the command line: the real executable in a temporary working
// directory, one result page of the fake marketplace, and what the rules make of it.

#include <gtest/gtest.h>

#include "support/core/fake_marketplace.h"
#include "support/core/temp_dir.h"
#include "support/gui/shopkeeper_process.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using testing::gbk;
using testing::ShopkeeperRun;

class ProbeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    market.write_settings(directory.path());
    const auto settings = directory.file("店长设置.ini");
    testing::write_file(settings, testing::read_file(settings) +
                                      gbk("[规则]\r\n淘宝无结果=没有找到相关的宝贝\r\n"));
  }

  ShopkeeperRun probe(const QStringList& arguments) {
    return testing::run_shopkeeper(QStringList{"probe"} + arguments, directory.path());
  }

  FakeMarketplace market;
  testing::TempDir directory;
};

// A result page lists its items: the address as a check sends it, the status, the
// size, the count, the first ten keys in order; exit 0.
TEST_F(ProbeCommand, AResultPage) {
  std::vector<std::string> ids;
  for (int i = 1; i <= 12; ++i) {
    ids.push_back("id" + std::to_string(i));
  }
  const std::string page = FakeMarketplace::taobao_page(ids);
  market.set_taobao_page(gbk("连衣裙"), "", 0, page);
  const ShopkeeperRun run = probe({"taobao", QString::fromUtf8("连衣裙")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "address: " + market.search_address_parts()[3] + "%C1%AC%D2%C2%C8%B9&s=0\n" +
                         "status: 200\nbytes: " + std::to_string(page.size()) +
                         "\npage: listing\nlistings: 12\n"
                         "first items: id1 id2 id3 id4 id5 id6 id7 id8 id9 id10\nmarker: none\n");
}

// Pages that are no result pages, and the one that says nothing was found: the
// kind, the marker that decided it, and the exit status.
TEST_F(ProbeCommand, WhatEachPageIs) {
  const std::string login =
      "<title>" + gbk("淘宝网 - 登录") + "</title>" + gbk("请登录后再搜索") + "\x1b[2J";
  market.set_taobao_page("k", "", 40, login);
  market.set_taobao_page("k", "", 80, "<html>" + gbk("没有找到相关的宝贝") + "</html>");
  market.set_taobao_page("k", "", 120, "<html><div class=\"new-markup\"></div></html>");
  market.set_status("k", 160, 503);
  const struct {
    const char* page;
    int exit_code;
    std::string kind_line;
    std::string marker_line;
  } cases[] = {
      {"2", 1, "page: blocked (a login or verification page)",
       "marker: <title>淘宝网 - 登录</title>"},
      {"3", 0, "page: no results", "marker: 没有找到相关的宝贝"},
      {"4", 1, "page: unrecognised (no listing, no marker: the rules do not match this page)",
       "marker: none"},
      {"5", 1, "page: not fetched", "marker: none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const ShopkeeperRun run = probe({"taobao", "k", "--page", c.page});
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_NE(run.out.find("\n" + c.kind_line + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n" + c.marker_line + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "no terminal control from a page";
  }
  EXPECT_NE(probe({"taobao", "k", "--page", "5"}).out.find("\nstatus: 503\n"), std::string::npos);
}

// Bad usage: one line on standard error, exit 2, nothing fetched.
TEST_F(ProbeCommand, BadUsage) {
  const QStringList cases[] = {
      {},
      {"taobao"},
      {"ebay", "k"},
      {"taobao", "k", "more"},
      {"taobao", "k", "--page", "0"},
      {"taobao", "k", "--page", "x"},
      {"paipai", "k", "--sort", "total"},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const ShopkeeperRun run = probe(arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_TRUE(market.searches().empty());
}

}  // namespace
}  // namespace shop
