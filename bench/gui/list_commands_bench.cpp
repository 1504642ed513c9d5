// SPDX-License-Identifier: GPL-3.0-or-later
// Add on a tracking list of 10,000 rows, which rewrites the whole list file.
#include <QTest>

#include "app/main_window.h"
#include "bench_application.h"
#include "bench_lists.h"
#include "bench_timing.h"
#include "lists/list_file.h"
#include "support/core/temp_dir.h"

using namespace shop;

int main(int argc, char** argv) {
  bench::OffscreenApplication application(argc, argv);
  testing::TempWorkingDirectory directory;

  const std::vector<TrackedItem> rows = bench::long_list();

  AppState state;
  MainWindow window(state);
  TrackingListView& list = *window.form().超级列表框1;
  // Before every one of the 21 clicks, setup restores exactly the 10,000 rows. Each add therefore
  // starts from the same list and not from the rows earlier clicks added.
  const double add = bench::median_ms(
      21,
      [&] {
        list.remove_all_rows();
        list.append_rows(rows);
      },
      [&] { QTest::mouseClick(window.form().按钮1, Qt::LeftButton); });
  // The saved file must hold the 10,000 rows plus the one added row. Any other count means the
  // click did not reach the list file.
  if (parse_list_text(testing::read_file(directory.file("拍拍排名.txt"))).size() !=
      rows.size() + 1) {
    std::printf("the add was not saved\n");
    return 1;
  }
  return bench::report_ms("add to a list of 10000 rows", add, 30) ? 0 : 1;
}
