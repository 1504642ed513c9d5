// SPDX-License-Identifier: GPL-3.0-or-later
// The ranking run through the command line, from the process's start to its exit:
// `shopkeeper check paipai --pages 30` in a working directory of 10 rows.
#include "bench_run_figures.h"
#include "check_command_spawn.h"
#include "gui/bench_timing.h"
#include "support/core/fake_marketplace.h"
#include "support/core/temp_dir.h"

using namespace shop;

int main() {
  test_support::FakeMarketplace market;
  market.set_delay(std::chrono::milliseconds(bench::kRunAnswerMs));
  testing::TempDir directory;
  market.write_settings(directory.path());
  testing::write_file(directory.file("拍拍排名.txt"), format_list_text(bench::run_rows()));

  int exit_code = 0;
  const double measured = bench::median_ms(
      bench::run_repetitions(), [] {},
      [&] {
        exit_code |= bench::exit_code_of(bench::start_check_command(
            "paipai", bench::run_page_count(), directory.path().native()));
      });
  if (exit_code != 0) {
    std::printf("the command line failed (exit code %d)\n", exit_code);
    return 1;
  }
  return bench::report_run("the command line", measured, 1.10, market.searches().size());
}
