// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of the same keyword through the window: a click on 按钮2 returns when the run is
// over, each result page fetched once.

#include "bench_application.h"
#include "bench_shared_pages_figures.h"
#include "bench_timing.h"
#include "support/gui/window_harness.h"
#include "ui/control_text.h"

using namespace shop;

int main(int argc, char** argv) {
  bench::OffscreenApplication application(argc, argv);
  test_support::FakeMarketplace market;
  bench::serve_shared_pages(market);
  testing::WindowHarness harness;
  market.write_settings(harness.directory().path());
  testing::write_file(harness.directory().file("拍拍排名.txt"),
                      format_list_text(bench::shared_rows()));
  harness.start();
  set_control_text(harness.form().组合框1, std::to_string(bench::shared_page_count()));

  const double measured = bench::median_ms(
      bench::shared_repetitions(), [] {}, [&] { harness.form().按钮2->click(); });
  std::vector<Text> positions;
  const TrackingListView& view = *harness.form().超级列表框1;
  for (int row = 0; row < view.row_count(); ++row) {
    positions.push_back(view.cell(row, 3));
  }
  const int exit_code = bench::report_shared_run("the window", measured, positions, market);
  harness.stop();
  return exit_code;
}
