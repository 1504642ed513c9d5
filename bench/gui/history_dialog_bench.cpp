// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the rank history of an item checked daily for ten years (3,650 checks).
#include <QApplication>

#include <QTableWidget>
#include "bench_application.h"
#include "bench_timing.h"
#include "history/history_dialog.h"

#include "history/history_store.h"
#include "support/core/history_records.h"
#include "support/core/temp_dir.h"

using namespace shop;

// No code in this benchmark times the filling of the store: only the dialog's opening is measured.
int main(int argc, char** argv) {
  bench::OffscreenApplication application(argc, argv);
  testing::TempDir dir;
  const auto history = dir.file("h.db");
  {
    // The store lives only inside this block, so it is destroyed before any dialog opens the same
    // file.
    auto store = HistoryStore::open(history);
    store->in_transaction([&] {
      for (int day = 0; day < 3650; ++day) {
        // The outcome is chosen per day: day 37 (37 % 30 == 7) is not within, day 11 (11 % 45 ==
        // 11) has failed, and day 0 is found at place 0 % 120 + 1 = 1. The 30-day rule wins where
        // both match.
        store->add(day % 30 == 7    ? testing::not_within_record(day)
                   : day % 45 == 11 ? testing::failed_record(day)
                                    : testing::found_record(day, day % 120 + 1));
      }
      return true;
    });
  }

  HistoryDialog* dialog = nullptr;
  const double shown = bench::median_ms(
      11,
      [&] {
        // Setup deletes the previous run's dialog, so deletion is not timed. On the first run the
        // pointer is null and the delete does nothing.
        delete dialog;
        dialog = nullptr;
      },
      [&] {
        dialog = new HistoryDialog(history, {"taobao", "连衣裙", "A"});
        dialog->show();
        QApplication::processEvents();
      });
  // The last run's dialog is still alive here, so its table can be counted before the final
  // delete.
  const bool complete = dialog->table()->rowCount() == 3650;
  delete dialog;
  if (!complete) {
    std::printf("the dialog did not show every check\n");
    return 1;
  }
  // The target is 200 ms for the median of 11 runs.
  return bench::report_ms("open the history of 3650 checks", shown, 200) ? 0 : 1;
}
