// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as a user runs it: the real executable in a temporary working
// directory, against the fake marketplace, beside a window where the test needs one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <csignal>
#include <random>

#include "config/working_directory_lock.h"
#include "history/history_dialog.h"
#include "history/history_store.h"
#include "lists/list_file.h"
#include "support/core/fake_marketplace.h"
#include "support/core/item_addresses.h"
#include "support/gui/recorders.h"
#include "support/gui/shopkeeper_process.h"
#include "support/gui/window_harness.h"
#include "ui/control_text.h"

namespace shop {
namespace {

using test_support::FakeMarketplace;
using testing::finish_shopkeeper;
using testing::gbk;
using ::testing::HasSubstr;
using testing::kItemCode;
using ::testing::Not;
using testing::paipai_item_address;
using testing::path_text;
using testing::read_file;
using testing::run_shopkeeper;
using testing::send_signal;
using testing::ShopkeeperRun;
using testing::start_shopkeeper;
using ::testing::StartsWith;
using testing::write_file;

const Text kOther = "99999999999999999999999999999999";

class CheckCommand : public ::testing::Test {
 protected:
  FakeMarketplace market;
  testing::TempDir directory;

  std::filesystem::path list_path() const { return directory.file("拍拍排名.txt"); }

  // Writes the settings, the Paipai list and, when given, the control-state file
  // into `folder`.
  void prepare(const std::filesystem::path& folder, const std::vector<TrackedItem>& rows,
               const std::string& control_state = "") {
    market.write_settings(folder);
    write_file(folder / "拍拍排名.txt", format_list_text(rows));
    if (!control_state.empty()) {
      write_file(folder / "排名.txt", control_state);
    }
  }
};

// The same rows, the same stored page count (3) and sort choice (信用, code 9): the
// list file the command line writes equals, byte for byte, the one a window run
// writes, and each row is printed with its result (a failure with its reason); the
// row without an item code is named on standard error, as the window tells of it.
TEST_F(CheckCommand, WritesTheListFileAsTheWindowDoes) {
  const std::vector<TrackedItem> rows = {
      {"0", gbk("连衣裙"), paipai_item_address(kItemCode), gbk("1页第1个"), "x", "y"},
      {"1", "absent", paipai_item_address(kItemCode), "", "", ""},
      {"2", "refused", paipai_item_address(kItemCode), "a", "", ""},
      {"5", "nokey", "http://a/none.html", "", "", ""},
  };
  const std::string control_state = gbk("[组合框]\r\n组合框1=3\r\n[单选框]\r\n信用=真\r\n");
  market.set_paipai_page(gbk("连衣裙"), "9", 2, FakeMarketplace::paipai_page({kOther, kItemCode}));
  market.set_status("refused", 1, 503);

  testing::WindowHarness harness;
  testing::MessageRecorder messages;
  prepare(harness.directory().path(), rows, control_state);
  harness.start();
  harness.form().按钮2->click();
  EXPECT_EQ(messages.take().size(), 1u) << "the item-code message of the row without a code";
  const std::string window_bytes = read_file(harness.directory().file("拍拍排名.txt"));

  prepare(directory.path(), rows, control_state);
  const ShopkeeperRun run = run_shopkeeper({"check", "paipai"}, directory.path());
  EXPECT_EQ(run.exit_code, 1) << "a row failed";
  EXPECT_EQ(read_file(list_path()), window_bytes);
  EXPECT_EQ(parse_list_text(window_bytes)[1][3], gbk("不在3页内"));
  EXPECT_EQ(run.out,
            "0\t连衣裙\t2页第2个\n1\tabsent\t不在3页内\n"
            "2\trefused\t查询失败 (无法获取页面)\n5\tnokey\t不在3页内\n");
  EXPECT_EQ(run.err, "5\tnokey\t提取宝贝特征码失败\n");
  for (const auto& search : market.searches()) {
    EXPECT_EQ(search.sort, "9");
  }
}

// Rows that failed on a verification page and on a page the rules do not
// understand: each printed with its reason, one line of advice on standard error
// naming both, exit 1; the list file keeps the plain "查询失败".
TEST_F(CheckCommand, FailedRowsSayWhy) {
  prepare(directory.path(), {{"0", "login", paipai_item_address(kItemCode), "", "", ""},
                             {"1", "changed", paipai_item_address(kItemCode), "", "", ""},
                             {"2", "refused", paipai_item_address(kItemCode), "", "", ""}});
  market.set_paipai_page("login", "77", 1, "<html>" + gbk("请输入验证码") + "</html>");
  market.set_paipai_page("changed", "77", 1, "<html><ul class=\"new\"></ul></html>");
  market.set_status("refused", 1, 503);
  const ShopkeeperRun run = run_shopkeeper({"check", "paipai", "--pages", "1"}, directory.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out,
            "0\tlogin\t查询失败 (登录页)\n"
            "1\tchanged\t查询失败 (页面无法识别)\n"
            "2\trefused\t查询失败 (无法获取页面)\n");
  EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
  EXPECT_THAT(run.err, StartsWith("1 行查询失败（登录页）："));
  EXPECT_THAT(run.err, HasSubstr("拍拍Cookie"));
  EXPECT_THAT(run.err, HasSubstr("1 行查询失败（页面无法识别）"));
  for (const TrackedItem& row : parse_list_text(read_file(list_path()))) {
    EXPECT_EQ(row[3], gbk("查询失败"));
  }
}

// Exit codes: 0 when every row was checked, 2 for bad usage (a one-line reason, and
// nothing read or written), 3 when another writer holds the directory.
TEST_F(CheckCommand, ExitCodes) {
  const std::vector<TrackedItem> rows = {{"0", "k", paipai_item_address(kItemCode), "", "", ""}};
  prepare(directory.path(), rows);
  const std::string before = read_file(list_path());
  const struct {
    QStringList arguments;
    int exit_code;
  } cases[] = {
      {{"check"}, 2},
      {{"check", "ebay"}, 2},
      {{"check", "paipai", "taobao"}, 2},
      {{"check", "paipai", "--pages", "0"}, 2},
      {{"check", "paipai", "--pages", "-3"}, 2},
      {{"check", "paipai", "--pages", "abc"}, 2},
      {{"check", "paipai", "--pages", "99999999999"}, 2},
      {{"check", "paipai", "--sort", "total"}, 2},
      {{"check", "taobao", "--sort", "cheapest"}, 2},
      {{"check", "paipai", "--bogus"}, 2},
      {{"check", "paipai", "--wait", "-1"}, 2},
      {{"check", "paipai", "--wait", "soon"}, 2},
      {{"check", "paipai", "--wait", "99999999"}, 2},
      {{"frobnicate"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ShopkeeperRun run = run_shopkeeper(c.arguments, directory.path());
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
  }
  EXPECT_TRUE(market.searches().empty());
  EXPECT_EQ(read_file(list_path()), before);

  {
    WorkingDirectoryLock window(directory.path());
    ASSERT_EQ(window.try_lock(), WorkingDirectoryLock::Attempt::taken);
    const ShopkeeperRun refused =
        run_shopkeeper({"check", "paipai", "--wait", "0"}, directory.path());
    EXPECT_EQ(refused.exit_code, 3);
    EXPECT_EQ(std::ranges::count(refused.err, '\n'), 1) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("in use"));
    EXPECT_TRUE(market.searches().empty());
    EXPECT_EQ(read_file(list_path()), before);
  }
  const ShopkeeperRun checked =
      run_shopkeeper({"check", "paipai", "--pages", "2"}, directory.path());
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  EXPECT_EQ(parse_list_text(read_file(list_path()))[0][3], gbk("不在2页内"));
}

// Values of the settings file that cannot be used are named on one line of standard
// error, without the values themselves, and the run goes on with the defaults.
TEST_F(CheckCommand, UnusableSettingsAreNamedOnOneLineAndTheRunGoesOn) {
  prepare(directory.path(), {{"0", "k", paipai_item_address(kItemCode), "", "", ""}});
  const std::filesystem::path settings = directory.file("店长设置.ini");
  write_file(settings, read_file(settings) + "[" + gbk("请求") +
                           "]\r\nCookie=secret-cookie\rX\r\n" + gbk("同时页数=0\r\n"));
  const ShopkeeperRun run = run_shopkeeper({"check", "paipai", "--pages", "2"}, directory.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("secret-cookie")));
  EXPECT_EQ(market.searches().size(), 2u);
}

// A missing list is empty: nothing is fetched and no file appears, neither in the
// working directory nor, through --dir, in one that did not exist yet.
TEST_F(CheckCommand, AMissingListIsEmptyAndCreatesNothing) {
  const ShopkeeperRun run = run_shopkeeper({"check", "taobao"}, directory.path());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.out, HasSubstr("empty"));
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));

  const std::filesystem::path fresh = directory.path() / "fresh";
  EXPECT_EQ(run_shopkeeper({"--dir", path_text(fresh), "check", "paipai"}, "/").exit_code, 0);
  EXPECT_TRUE(std::filesystem::is_directory(fresh));
  EXPECT_TRUE(std::filesystem::is_empty(fresh));
  EXPECT_TRUE(market.searches().empty());
}

// List files that are no lists are reported (exit 1) and left as they are, never
// taken for an empty list: a folder, 50 MB of random bytes. Bytes within the limits
// load by the list rules (a zero byte ends the text).
TEST_F(CheckCommand, ListFilesThatAreNoLists) {
  market.write_settings(directory.path());
  std::filesystem::create_directory(list_path());
  const ShopkeeperRun folder =
      run_shopkeeper({"check", "paipai", "--pages", "1"}, directory.path());
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_THAT(folder.err, HasSubstr("list file"));
  std::filesystem::remove(list_path());

  std::string noise(50u << 20, '\0');
  std::mt19937 random(7);
  for (char& byte : noise) {
    byte = static_cast<char>(random() | 1);  // no zero byte: the whole file is text
  }
  write_file(list_path(), noise);
  const ShopkeeperRun huge = run_shopkeeper({"check", "paipai", "--pages", "1"}, directory.path());
  EXPECT_EQ(huge.exit_code, 1);
  EXPECT_EQ(std::ranges::count(huge.err, '\n'), 1) << huge.err;
  EXPECT_TRUE(read_file(list_path()) == noise) << "left as it was";

  noise.resize(4096);
  noise[100] = '\0';
  write_file(list_path(), noise);
  const size_t rows = parse_list_text(noise).size();
  const ShopkeeperRun small = run_shopkeeper({"check", "paipai", "--pages", "1"}, directory.path());
  EXPECT_FALSE(small.crashed);
  EXPECT_EQ(small.exit_code, 0) << small.err;
  EXPECT_EQ(parse_list_text(read_file(list_path())).size(), rows);
  EXPECT_TRUE(market.searches().size() == rows);
}

// A run killed while it fetches leaves the list file exactly as it was, and its lock
// does not keep the next run out.
TEST_F(CheckCommand, AKilledRunLeavesTheListAsItWas) {
  prepare(directory.path(), {{"0", "a", paipai_item_address(kItemCode), "p", "", ""},
                             {"1", "b", paipai_item_address(kItemCode), "q", "", ""}});
  const std::string before = read_file(list_path());
  market.set_delay(std::chrono::milliseconds(200));
  const auto process = start_shopkeeper({"check", "paipai", "--pages", "30"}, directory.path());
  ASSERT_TRUE(testing::wait_until([&] { return !market.searches_for("b").empty(); }));
  send_signal(*process, SIGKILL);
  finish_shopkeeper(*process);
  EXPECT_EQ(read_file(list_path()), before);
  // The rank history of the row that finished (with its WAL files) is no stray file.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    if (!entry.path().filename().string().starts_with("排名历史.db")) {
      names.push_back(entry.path().filename().string());
    }
  }
  EXPECT_EQ(names.size(), 2u) << "no stray file beside the list and the settings";

  market.set_delay(std::chrono::milliseconds(0));
  const ShopkeeperRun next = run_shopkeeper({"check", "paipai", "--pages", "1"}, directory.path());
  EXPECT_EQ(next.exit_code, 0) << "the killed run's lock is taken over: " << next.err;
}

// Two scheduled checks started at the same moment on one directory that a window is
// writing in: both wait (each saying so on one line), then run one after the other,
// and both lists hold their results.
TEST_F(CheckCommand, TwoChecksStartedTogetherBothRun) {
  prepare(directory.path(), {{"0", "p", paipai_item_address(kItemCode), "", "", ""}});
  write_file(directory.file("淘宝排名.txt"),
             format_list_text({{"0", "t", "http://item.taobao.com/item.htm?id=7", "", "", ""}}));
  market.set_paipai_page("p", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  market.set_delay(std::chrono::milliseconds(200));
  WorkingDirectoryLock window(directory.path());
  ASSERT_EQ(window.try_lock(), WorkingDirectoryLock::Attempt::taken);
  const auto paipai = start_shopkeeper({"check", "paipai", "--pages", "2"}, directory.path());
  const auto taobao = start_shopkeeper({"check", "taobao", "--pages", "2"}, directory.path());
  paipai->setReadChannel(QProcess::StandardError);
  taobao->setReadChannel(QProcess::StandardError);
  ASSERT_TRUE(testing::wait_until([&] { return paipai->canReadLine() && taobao->canReadLine(); }));
  EXPECT_TRUE(market.searches().empty());
  window.unlock();

  const ShopkeeperRun first = finish_shopkeeper(*paipai);
  const ShopkeeperRun second = finish_shopkeeper(*taobao);
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(second.exit_code, 0) << second.err;
  for (const ShopkeeperRun& run : {first, second}) {
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("waiting"));
  }
  EXPECT_EQ(parse_list_text(read_file(list_path()))[0][3], gbk("1页第1个"));
  EXPECT_EQ(parse_list_text(read_file(directory.file("淘宝排名.txt")))[0][3], gbk("不在2页内"));
}

// A signal in the middle of a run: the list file holds exactly the rows finished
// before it (the row in progress and the rows after keep their former values), the
// history has exactly those rows, and the exit code names the signal.
TEST_F(CheckCommand, ASignalMidRunKeepsTheFinishedRows) {
  const std::vector<TrackedItem> rows = {{"0", "a", paipai_item_address(kItemCode), "p", "", ""},
                                         {"1", "b", paipai_item_address(kItemCode), "q", "", ""},
                                         {"2", "c", paipai_item_address(kItemCode), "r", "", ""}};
  market.set_paipai_page("a", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  market.set_delay(std::chrono::milliseconds(600));
  const struct {
    int signal;
    int exit_code;
  } cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 143}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    testing::TempDir folder;
    prepare(folder.path(), rows);
    const size_t searched_before = market.searches_for("b").size();
    const auto process = start_shopkeeper({"check", "paipai", "--pages", "3"}, folder.path());
    ASSERT_TRUE(
        testing::wait_until([&] { return market.searches_for("b").size() > searched_before; }));
    send_signal(*process, c.signal);
    const ShopkeeperRun run = finish_shopkeeper(*process);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    std::vector<TrackedItem> expected = rows;
    expected[0][3] = gbk("1页第1个");
    expected[0][4] = "p";
    EXPECT_EQ(parse_list_text(read_file(folder.file("拍拍排名.txt"))), expected);
    const auto history = HistoryStore::open_existing(folder.file("排名历史.db"));
    ASSERT_TRUE(history);
    const std::vector<CheckRecord> records = history->records({"paipai", {}, {}});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].keyword, "a");
  }
}

// A window open on the directory while a check runs there: it opens at once, refuses
// list edits while the check holds the directory (with a note), shows the check's
// results without a restart (list, last-check line, an open history dialog), and
// edits again afterwards.
TEST_F(CheckCommand, AWindowBesideACheck) {
  testing::WindowHarness harness;
  testing::MessageRecorder messages;
  const std::filesystem::path folder = harness.directory().path();
  prepare(folder, {{"0", "k", paipai_item_address(kItemCode), "old", "", ""}});
  market.set_paipai_page("k", "77", 1, FakeMarketplace::paipai_page({kItemCode}));
  market.set_delay(std::chrono::milliseconds(400));
  const auto process = start_shopkeeper({"check", "paipai", "--pages", "2"}, folder);
  ASSERT_TRUE(testing::wait_until([&] { return !market.searches().empty(); }));
  // Held still while the window starts, however slowly: the check cannot end meanwhile.
  send_signal(*process, SIGSTOP);

  harness.start();
  MainForm& form = harness.form();
  TrackingListView* list = form.超级列表框1;
  ASSERT_EQ(list->row_count(), 1);
  EXPECT_EQ(list->cell(0, 3), "old");
  EXPECT_EQ(form.上次检测1->text(), QString::fromUtf8("上次检测: 无"));
  auto* dialog = new HistoryDialog(
      folder / "排名历史.db", {"paipai", "k", paipai_item_address(kItemCode)}, &harness.window());
  EXPECT_EQ(dialog->table()->rowCount(), 0);
  for (QPushButton* button : {form.按钮1, form.按钮2, form.按钮3, form.按钮6}) {
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  }
  EXPECT_TRUE(form.进度条1->isTextVisible());
  set_control_text(form.编辑框1, "typed");
  set_control_text(form.编辑框2, paipai_item_address(kOther));
  form.按钮1->click();
  EXPECT_EQ(list->row_count(), 1) << "no edit while the check holds the directory";

  send_signal(*process, SIGCONT);
  EXPECT_EQ(finish_shopkeeper(*process).exit_code, 0);
  ASSERT_TRUE(testing::wait_until([&] { return form.按钮1->isEnabled(); }));
  ASSERT_TRUE(testing::wait_until([&] { return list->cell(0, 3) == gbk("1页第1个"); }));
  EXPECT_EQ(list->cell(0, 4), "old");
  const QString last_check = form.上次检测1->text();
  EXPECT_TRUE(last_check.startsWith(QString::fromUtf8("上次检测: 今天")) &&
              last_check.endsWith(QString::fromUtf8(" (自动), 1行")))
      << last_check.toStdString();
  EXPECT_EQ(dialog->table()->rowCount(), 1);
  EXPECT_FALSE(form.进度条1->isTextVisible());

  form.按钮1->click();
  const std::vector<TrackedItem> saved = parse_list_text(read_file(folder / "拍拍排名.txt"));
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0][3], gbk("1页第1个"));
  EXPECT_EQ(saved[1][1], "typed");

  // The window holds nothing while idle: a check that will not wait runs at once.
  market.set_delay(std::chrono::milliseconds(0));
  const ShopkeeperRun next =
      run_shopkeeper({"check", "paipai", "--pages", "1", "--wait", "0"}, folder);
  EXPECT_EQ(next.exit_code, 0) << next.err;
  EXPECT_TRUE(messages.take().empty());
}

TEST(CommandLine, VersionAndHelp) {
  testing::TempDir directory;
  const ShopkeeperRun version = run_shopkeeper({"--version"}, directory.path());
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string("shopkeeper ") + SHOP_VERSION_TEXT + "\n");
  const ShopkeeperRun help = run_shopkeeper({"check", "--help"}, directory.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_THAT(help.out, StartsWith("Usage: shopkeeper check paipai|taobao"));
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
}  // namespace shop
