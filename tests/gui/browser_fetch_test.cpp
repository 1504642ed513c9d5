// SPDX-License-Identifier: GPL-3.0-or-later
// The browser fetch mode against a marketplace whose result pages are an HTML shell
// and a script that renders the listings it gets from a JSON endpoint, for logged-in
// clients only.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWebEnginePage>
#include <atomic>
#include <thread>

#include "browser/browser_engine.h"
#include "browser/browser_page_source.h"
#include "browser/login_window.h"
#include "config/settings.h"
#include "lists/list_file.h"
#include "ranking/ranking_engine.h"
#include "ranking/ranking_settings.h"
#include "support/core/local_server.h"
#include "support/core/scripted_marketplace.h"
#include "support/gui/window_harness.h"
#include "ui/control_text.h"

namespace shop {
namespace {

using namespace std::chrono_literals;
using test_support::ScriptedMarketplace;
using testing::gbk;

// Far longer than any page takes to render here, even on a busy machine: a fetch that
// took that long waited for it.
constexpr std::chrono::milliseconds kRenderWait = 20s;

const Text kOnPageOne = "222";  // second on page 1
const Text kOnPageTwo = "555";  // first on page 2

TrackedItem row_of(const Text& id) {
  return {"0", gbk("连衣裙"), "http://item.taobao.com/item.htm?id=" + id, "", "", ""};
}

std::vector<Text> results_of(const RankingResult& result) {
  std::vector<Text> texts;
  for (const RowOutcome& outcome : result.outcomes) {
    texts.push_back(outcome.text);
  }
  return texts;
}

class BrowserFetch : public ::testing::Test {
 protected:
  BrowserFetch() {
    market.set_listings(0, {"111", kOnPageOne, "333"});
    market.set_listings(40, {kOnPageTwo, "666"});
  }
  ~BrowserFetch() override { close_browser_profile(); }

  Settings settings_with(const std::string& request_lines) {
    market.write_settings(
        directory.path(),
        gbk("渲染等待毫秒=") + std::to_string(kRenderWait.count()) + "\r\n" + request_lines);
    Settings settings = load_settings(directory.file("店长设置.ini"));
    EXPECT_TRUE(settings.problems.empty());
    return settings;
  }

  // Two pages of both rows, fetched from `source` (null: the plain GET) while this
  // thread handles the browser's events.
  RankingResult run(const Settings& settings, PageSource* source) {
    RankingOptions options;
    options.marketplace = Marketplace::taobao;
    options.page_count = 2;
    options.page_count_text = "2";
    options.search_address_parts = settings.search_address_parts;
    apply_ranking_settings(settings, options);
    options.page_source = source;
    WorkerPool pool;
    RankingResult result;
    std::atomic<bool> done{false};
    std::thread engine([&] {
      result = run_ranking({row_of(kOnPageOne), row_of(kOnPageTwo)}, options, {}, pool);
      done = true;
    });
    EXPECT_TRUE(testing::wait_until([&] { return done.load(); }, 60000));
    engine.join();
    return result;
  }

  RankingResult browser_run(const Settings& settings) {
    const std::unique_ptr<BrowserPageSource> source =
        make_browser_page_source(settings, Marketplace::taobao);
    return run(settings, source.get());
  }

  testing::TempWorkingDirectory directory;
  ScriptedMarketplace market;
};

// A plain GET sees the shell, which the rules do not understand; a browser without
// the login sees the login wall (a block marker of the rules) at once; the browser
// with the marketplace's cookie in its profile sees each item where the script put it.
TEST_F(BrowserFetch, RenderedListingsAreSeenByALoggedInBrowserOnly) {
  const struct {
    const char* what;
    std::string request_lines;
    bool browser;
    RowOutcome::FailureReason failure;
  } logged_out[] = {
      {"plain", "", false, RowOutcome::FailureReason::unrecognised},
      {"browser", gbk("抓取方式=浏览器\r\n"), true, RowOutcome::FailureReason::blocked},
  };
  for (const auto& c : logged_out) {
    const Settings settings = settings_with(c.request_lines);
    const std::unique_ptr<BrowserPageSource> source =
        c.browser ? make_browser_page_source(settings, Marketplace::taobao) : nullptr;
    QElapsedTimer clock;
    clock.start();
    for (const RowOutcome& outcome : run(settings, source.get()).outcomes) {
      EXPECT_EQ(outcome.text, gbk("查询失败")) << c.what;
      EXPECT_EQ(outcome.failure, c.failure) << c.what;
    }
    EXPECT_LT(clock.elapsed(), kRenderWait.count()) << c.what << ": a page waited the render wait";
  }
  EXPECT_EQ(market.search_pages_served(), 8) << "two pages of two rows, twice";
  EXPECT_EQ(market.listing_answers(), 0);

  const RankingResult logged_in = browser_run(settings_with(
      gbk("抓取方式=浏览器\r\nCookie=") + ScriptedMarketplace::kSessionCookie + "\r\n"));
  EXPECT_EQ(results_of(logged_in), (std::vector<Text>{gbk("1页第2个"), gbk("2页第1个")}));
}

// Pages that misbehave end within the render wait (and the last read's grace) with a
// clear answer: the document as it stands, or nothing fetched.
TEST_F(BrowserFetch, MisbehavingPagesEndBoundedWithAClearAnswer) {
  // Long enough that a page answering at once never reaches it under load; the wall
  // page shows that a page never ready ends with it.
  RenderRules rules;
  rules.render_wait = 4000ms;
  rules.max_document_chars = 1u << 20;
  rules.ready = [](const FetchedPage& page) { return page.body.find("data-nid=") != Text::npos; };
  BrowserPageSource source(browser_profile(), rules, 3);
  const struct {
    std::string address;
    bool fetched;
    long status;
    const char* holds;  // in the answer's body
    bool before_the_wait;
  } cases[] = {
      {market.url("/late"), true, 200, "data-nid=\"7\"", true},
      {market.url("/wall"), true, 200, "please log in", false},
      {market.url("/away"), false, 0, "", true},
      {market.url("/popup"), false, 0, "", true},
      {market.url("/big"), false, 0, "", true},
      {market.url("/missing"), false, 404, "", true},
      {"http://127.0.0.1:" + std::to_string(test_support::unused_local_port()) + "/", false, 0, "",
       true},
      {"chrome://crash", false, 0, "", true},                    // the renderer dies
      {market.url("/late"), true, 200, "data-nid=\"7\"", true},  // a new page takes over
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    PageRequest request;
    request.address = c.address;
    QElapsedTimer clock;
    clock.start();
    const FetchedPage page = source.fetch(request);
    const qint64 spent = clock.elapsed();
    EXPECT_EQ(!page.body.empty(), c.fetched);
    EXPECT_EQ(page.status, c.status);
    EXPECT_NE(page.body.find(c.holds), Text::npos);
    EXPECT_EQ(spent < rules.render_wait.count(), c.before_the_wait) << spent << " ms";
    EXPECT_LT(spent, rules.render_wait.count() + 10000);
  }
}

// The seller logs in through the list's context menu; the window's next run in the
// browser mode sees the listings with that login.
TEST(BrowserLogin, TheContextMenusLoginServesTheWindowsRuns) {
  ScriptedMarketplace market;
  market.set_listings(0, {"111", kOnPageOne, "333"});
  market.set_listings(40, {kOnPageTwo, "666"});
  testing::WindowHarness harness;
  market.write_settings(harness.directory().path(),
                        gbk("抓取方式=浏览器\r\n渲染等待毫秒=1000\r\n"));
  testing::write_file(harness.directory().file("淘宝排名.txt"),
                      format_list_text({row_of(kOnPageOne), row_of(kOnPageTwo)}));
  harness.start();
  harness.form().选择夹1->setCurrentIndex(1);
  set_control_text(harness.form().组合框1, "2");
  TrackingListView& view = *harness.form().超级列表框2;

  emit view.customContextMenuRequested(view.viewport()->rect().bottomRight());
  auto* menu = view.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1) << "below the rows: the login entry alone";
  EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("登录淘宝…"));
  menu->actions()[0]->trigger();
  menu->close();

  LoginWindow* login = nullptr;
  ASSERT_TRUE(testing::wait_until([&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* window = qobject_cast<LoginWindow*>(widget); window && window->isVisible()) {
        login = window;
      }
    }
    return login != nullptr && !login->view().page()->isLoading() &&
           login->view().url().path() == QStringLiteral("/login");
  }));
  EXPECT_EQ(login->findChild<QLabel*>(QStringLiteral("登录页主机"))->text(),
            QStringLiteral("127.0.0.1"));
  const QPointer<LoginWindow> closed = login;
  login->close();
  EXPECT_TRUE(testing::wait_until([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed.isNull();
  })) << "the window goes when closed";

  harness.form().按钮2->click();
  EXPECT_EQ(view.cell(0, 3), gbk("1页第2个"));
  EXPECT_EQ(view.cell(1, 3), gbk("2页第1个"));
  harness.stop();
  close_browser_profile();
}

}  // namespace
}  // namespace shop
