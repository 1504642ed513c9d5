// SPDX-License-Identifier: GPL-3.0-or-later
// The ranking run through the window: a click on 按钮2 returns when the run is over.

#include "bench_application.h"
#include "bench_run_figures.h"
#include "bench_timing.h"
#include "support/core/fake_marketplace.h"
#include "support/gui/window_harness.h"
#include "ui/control_text.h"

using namespace shop;

int main(int argc, char** argv) {
  bench::OffscreenApplication application(argc, argv);
  test_support::FakeMarketplace market;
  // Every answer of the fake marketplace waits kRunAnswerMs, so the run's time is mostly that
  // waiting, which report_run compares against.
  market.set_delay(std::chrono::milliseconds(bench::kRunAnswerMs));
  testing::WindowHarness harness;
  market.write_settings(harness.directory().path());
  testing::write_file(harness.directory().file("拍拍排名.txt"),
                      format_list_text(bench::run_rows()));
  harness.start();
  // The page count is typed into 组合框1 as text, the same count the engine and command-line runs
  // use.
  set_control_text(harness.form().组合框1, std::to_string(bench::run_page_count()));

  const double measured = bench::median_ms(
      bench::run_repetitions(), [] {}, [&] { harness.form().按钮2->click(); });
  // The window is allowed a ratio of 1.15, and the number of searches the marketplace saw is
  // passed on with it.
  const int exit_code = bench::report_run("the window", measured, 1.15, market.searches().size());
  harness.stop();
  return exit_code;
}
