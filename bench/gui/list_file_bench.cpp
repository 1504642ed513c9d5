// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving a tracking list of 10,000 rows, and start-up to the shown window.
#include <memory>

#include "app/main_window.h"
#include "bench_application.h"
#include "bench_lists.h"
#include "bench_timing.h"
#include "lists/list_file.h"
#include "lists/list_store.h"
#include "support/core/temp_dir.h"

using namespace shop;

int main(int argc, char** argv) {
  bench::OffscreenApplication application(argc, argv);
  testing::TempWorkingDirectory directory;

  const std::vector<TrackedItem> rows = bench::long_list();
  const auto path = directory.file("拍拍排名.txt");
  testing::write_file(path, format_list_text(rows));

  TrackingListView view;
  view.set_columns({{"id", 50}, {"k", 80}, {"u", 300}, {"p", 80}, {"q", 80}, {"r", 80}});
  // Each load starts from an empty view, so rows are never appended on top of the previous run's
  // 10,000.
  const double load = bench::median_ms(
      7, [&] { view.remove_all_rows(); }, [&] { load_list_file(view, path); });
  // The save goes to a separate file, so the list file that was loaded is left as written. Setup
  // is empty because saving does not change the view.
  const double save = bench::median_ms(
      7, [] {}, [&] { save_list_file(view, directory.file("copy.txt")); });
  // With the list file gone, the start-up figure below does not include loading the 10,000 rows.
  std::filesystem::remove(path);

  std::unique_ptr<AppState> state;
  std::unique_ptr<MainWindow> window;
  const double start_up = bench::median_ms(
      7,
      [&] {
        // The window is reset before the state it was constructed with, so it never outlives that
        // state.
        window.reset();
        state.reset();
      },
      [&] {
        state = std::make_unique<AppState>();
        window = std::make_unique<MainWindow>(*state);
        window->show();
        QCoreApplication::processEvents();
      });

  // Each report is called before the && with met, so all three figures are printed even after a
  // miss.
  bool met = bench::report_ms("load_list_file, 10000 rows", load, 150);
  met = bench::report_ms("save_list_file, 10000 rows", save, 50) && met;
  met = bench::report_ms("start-up to window shown", start_up, 300) && met;
  return bench::targets_status(met);
}
