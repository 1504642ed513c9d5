// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include "history/history_dialog.h"
#include "history/history_store.h"
#include "lists/list_file.h"
#include "support/core/fake_marketplace.h"
#include "support/core/history_records.h"
#include "support/gui/recorders.h"
#include "support/gui/window_harness.h"
#include "ui/control_text.h"

namespace shop {
namespace {

using testing::failed_record;
using testing::found_record;
using testing::gbk;
using testing::not_within_record;

// Collects the chart's series whose exact type is Series; the metaObject check drops subclasses
// that qobject_cast alone would accept, such as a spline series among line series.
template <class Series>
std::vector<Series*> series_of(QChart* chart) {
  std::vector<Series*> found;
  for (QAbstractSeries* series : chart->series()) {
    if (auto* typed = qobject_cast<Series*>(series);
        typed && typed->metaObject() == &Series::staticMetaObject) {
      found.push_back(typed);
    }
  }
  return found;
}

// Gives the y values in point order, which is the order of the checks plotted.
std::vector<qreal> heights(const QXYSeries* series) {
  std::vector<qreal> ys;
  for (const QPointF& point : series->points()) {
    ys.push_back(point.y());
  }
  return ys;
}

// Reads one column top to bottom; every cell of that column needs an item.
QStringList column(const QTableWidget* table, int column) {
  QStringList cells;
  for (int row = 0; row < table->rowCount(); ++row) {
    cells << table->item(row, column)->text();
  }
  return cells;
}

// Returns the first visible HistoryDialog among the top-level widgets, or null; the dialog is not
// modal, so the test can only reach it this way.
HistoryDialog* open_dialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<HistoryDialog*>(widget); dialog && dialog->isVisible()) {
      return dialog;
    }
  }
  return nullptr;
}

class HistoryDialogTest : public ::testing::Test {
 protected:
  testing::WindowHarness harness;
  testing::MessageRecorder messages;

  // Each close hides the dialog, so open_dialog then yields the next visible one, or null when
  // none is left.
  void TearDown() override {
    while (HistoryDialog* dialog = open_dialog()) {
      dialog->close();
    }
  }
};

// A right-click on a row of the Taobao list opens the item's history: the line
// runs through the found checks and the bottom edge, a failed check sits apart.
TEST_F(HistoryDialogTest, ContextMenuOpensTheChartOfTheRowsItem) {
  testing::write_file(harness.directory().file("淘宝排名.txt"),
                      format_list_text({{"0", gbk("连衣裙"), "A", "", "", ""},
                                        {"1", gbk("连衣裙"), "B", "", "", ""}}));
  {
    // The store sits in its own scope, so it is closed before the window opens the same file.
    auto store = HistoryStore::open(history_file());
    // Item A gets four checks (found at rank 43, not within, failed, found at rank 7) and item B
    // one found check at rank 2.
    for (const CheckRecord& record : {found_record(0, 43), not_within_record(1), failed_record(2),
                                      found_record(3, 7), found_record(1, 2, "B")}) {
      store->add(record);
    }
  }
  harness.start();
  // Tab index 1 shows the Taobao list, which loads its two rows from 淘宝排名.txt.
  harness.form().选择夹1->setCurrentIndex(1);
  TrackingListView& view = *harness.form().超级列表框2;
  ASSERT_EQ(view.row_count(), 2);

  const QPoint row_place = view.visualItemRect(view.topLevelItem(0)).center();
  // Emitting the signal directly opens the menu for row 0 without a real right-click.
  emit view.customContextMenuRequested(row_place);
  auto* menu = view.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("排名历史…"));
  EXPECT_EQ(menu->actions()[1]->text(), QString::fromUtf8("登录淘宝…"));
  menu->actions()[0]->trigger();
  menu->close();

  HistoryDialog* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isModal());
  QChart* chart = dialog->chart();
  const auto lines = series_of<QLineSeries>(chart);
  const auto marks = series_of<QScatterSeries>(chart);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(marks.size(), 2u);
  // At 40 items a page, ten pages end at rank 400, so a not-within check is drawn at 401, one past
  // the last rank searched.
  const qreal bottom = 10 * 40 + 1;
  // The line runs 43, 401, 7; the failed third check is not a point of it.
  EXPECT_EQ(heights(lines[0]), (std::vector<qreal>{43, bottom, 7}));
  EXPECT_EQ(heights(marks[0]), std::vector<qreal>{bottom});  // not within 10 pages
  EXPECT_EQ(marks[0]->name(), QString::fromUtf8("不在10页内"));
  ASSERT_EQ(marks[1]->count(), 1);  // failed, below the bottom edge
  EXPECT_GT(marks[1]->at(0).y(), bottom);
  auto* rank_axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  ASSERT_NE(rank_axis, nullptr);
  // The reversed axis puts rank 1 at the top of the chart.
  EXPECT_TRUE(rank_axis->isReverse());
  EXPECT_EQ(rank_axis->min(), 1);

  // Rows follow the order of the checks: rank 43 reads as page 2, item 3 (41 to 80 is page 2), and
  // rank 7 as page 1, item 7.
  EXPECT_EQ(column(dialog->table(), 1),
            QStringList({"2页第3个", "不在10页内", "查询失败 (登录页)", "1页第7个"}));
  EXPECT_EQ(column(dialog->table(), 2), QStringList({"—", "↓", "—", "↑"}));
  // The best label names the smallest rank found, 7.
  EXPECT_TRUE(dialog->best_label()->text().contains(QString::fromUtf8("1页第7个")));

  // Every item under the keyword, one line each, with a legend naming them.
  dialog->show_whole_keyword(true);
  chart = dialog->chart();
  ASSERT_EQ(series_of<QLineSeries>(chart).size(), 2u);
  EXPECT_TRUE(chart->legend()->isVisible());
  // Item B's line is named after B's item key.
  EXPECT_EQ(series_of<QLineSeries>(chart)[1]->name(), "id-B");
  // With the whole keyword shown, the table holds A's four checks and B's one.
  EXPECT_EQ(dialog->table()->rowCount(), 5);
  EXPECT_EQ(column(dialog->table(), 1).count("id-B"), 1);
  // B's rank 2 is now the best of the keyword.
  EXPECT_TRUE(dialog->best_label()->text().contains(QString::fromUtf8("1页第2个")));
}

// Two runs of the window against the fake marketplace over an item and a competitor's
// under one keyword: the first finds item A and not item B, the second fails for both. Every
// finished row is in the history, as a check of the window, the page's last-check line
// tells of the second run, and the chart of the keyword shows each kind of point.
TEST(HistoryOfARun, RecordsEveryRowAndChartsFoundNotWithinAndFailed) {
  test_support::FakeMarketplace market;
  testing::WindowHarness harness;
  testing::MessageRecorder messages;
  const Text code_a = "9723820700000000040100000C465B4E";
  const Text code_b = "11111111111111111111111111111111";
  const auto address = [](const Text& code) { return "http://auction1.paipai.com/" + code; };
  // The settings send the window's requests to the fake marketplace.
  market.write_settings(harness.directory().path());
  testing::write_file(harness.directory().file("拍拍排名.txt"),
                      format_list_text({{"0", gbk("连衣裙"), address(code_a), "", "", ""},
                                        {"1", gbk("连衣裙"), address(code_b), "", "", ""}}));
  harness.start();
  // Start-up alone does not create the history file.
  EXPECT_FALSE(std::filesystem::exists(history_file())) << "created at start-up";
  // Page 2 holds another item and page 1 holds item A in second place, so A is found at rank 2 and
  // B on neither page.
  market.set_paipai_page(
      gbk("连衣裙"), "77", 2,
      test_support::FakeMarketplace::paipai_page({"22222222222222222222222222222222"}));
  market.set_paipai_page(
      gbk("连衣裙"), "77", 1,
      test_support::FakeMarketplace::paipai_page({"99999999999999999999999999999999", code_a}));
  // Two pages are searched per keyword; both rows share one keyword, so a single pair of searches
  // serves both rows.
  set_control_text(harness.form().组合框1, "2");
  harness.form().按钮2->click();
  EXPECT_EQ(market.searches().size(), 2u) << "item B is watched at no extra request";
  // Page 1 now answers 503, so every row of the second run fails.
  market.set_status(gbk("连衣裙"), 1, 503);
  harness.form().按钮2->click();

  // Only Paipai records are asked for; the filter's other two fields stay empty.
  const auto records = HistoryStore::open_existing(history_file())->records({"paipai", {}, {}});
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].item_key, code_a);
  EXPECT_EQ(records[0].rank, 2);
  EXPECT_EQ(records[0].sort_choice, "77");
  EXPECT_EQ(records[1].outcome, CheckOutcome::not_within);
  // The not-within text names the two pages that were searched.
  EXPECT_EQ(records[1].result_text, "不在2页内");
  EXPECT_EQ(records[2].outcome, CheckOutcome::failed);
  EXPECT_EQ(records[3].outcome, CheckOutcome::failed);
  for (const CheckRecord& record : records) {
    EXPECT_EQ(record.origin, CheckOrigin::window);
  }
  // The last-check line reports the second run: manual, two rows, both failed.
  EXPECT_TRUE(
      harness.form().上次检测1->text().endsWith(QString::fromUtf8(" (手动), 2行, 2行查询失败")))
      << harness.form().上次检测1->text().toStdString();

  TrackingListView& view = *harness.form().超级列表框1;
  // Opens the menu on row 0, which is item A.
  emit view.customContextMenuRequested(view.visualItemRect(view.topLevelItem(0)).center());
  auto* menu = view.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  menu->actions()[0]->trigger();
  menu->close();
  HistoryDialog* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->show_whole_keyword(true);
  QChart* chart = dialog->chart();
  const auto lines = series_of<QLineSeries>(chart);
  const auto marks = series_of<QScatterSeries>(chart);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(heights(lines[0]), std::vector<qreal>{2});
  // B's not-within point sits at 2 × 40 + 1 = 81, one past the last rank of two pages.
  EXPECT_EQ(heights(lines[1]), std::vector<qreal>{2 * 40 + 1});
  EXPECT_EQ(marks[0]->count(), 1);  // not within
  // Both failures come from the second run, one for each item.
  EXPECT_EQ(marks[1]->count(), 2);  // failed
  EXPECT_EQ(dialog->table()->rowCount(), 4);
  dialog->close();
}

TEST_F(HistoryDialogTest, AHistoryThatIsNoDatabaseIsNamedAndLeftAlone) {
  const std::string text = "just text";
  testing::write_file(history_file(), text);
  HistoryDialog dialog(history_file(), {"taobao", "k", "A"});
  // A history file that is not a database is named in the label and no history is recorded this
  // time.
  EXPECT_EQ(
      dialog.best_label()->text(),
      QString::fromUtf8("排名历史.db 不是本软件的排名历史文件，已保持原样；本次不记录排名历史。"));
  EXPECT_EQ(dialog.table()->rowCount(), 0);
  // The file keeps its bytes; the dialog never writes over it.
  EXPECT_EQ(testing::read_file(history_file()), text);
}

}  // namespace
}  // namespace shop
