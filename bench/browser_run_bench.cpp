// SPDX-License-Identifier: GPL-3.0-or-later
// A ranking run in the browser fetch mode, as a seller starts it from the command
// line: `shopkeeper check taobao --pages 10` over 10 rows, against a marketplace
// whose result pages are a shell that renders its listings by script after a JSON
// request answering in 100 ms (the item nowhere, so every page is read). Three pages
// are loaded at once, so the ideal run takes 10 x ceil(10 / 3) x 100 ms = 4 s. The
// figures: the ratio to that ideal (process and browser start included), and the
// peak memory of the process with its renderer processes. A quick run takes 2 rows
// of 3 pages.

#include <cmath>

#include "bench_mode.h"
#include "check_command_spawn.h"
#include "gui/bench_timing.h"
#include "lists/list_file.h"
#include "process_tree_memory.h"
#include "support/core/scripted_marketplace.h"
#include "support/core/temp_dir.h"

using namespace shop;

namespace {

constexpr int kAnswerMs = 100;
constexpr int kPagesAtOnce = 3;
constexpr double kTargetRatio = 1.5;
constexpr long long kTargetPeakKib = 1024 * 1024;

int row_count() {
  return bench::sized(10, 2);
}
int page_count() {
  return bench::sized(10, 3);
}

struct Run {
  int exit_code = -1;
  long long peak_kib = 0;
};

Run run_command(const std::string& directory) {
  const pid_t pid = bench::start_check_command("taobao", page_count(), directory);
  if (pid < 0) {
    return {};
  }
  bench::ProcessTreeMemory memory(pid);
  const int exit_code = bench::exit_code_of(pid);
  memory.stop();
  return {exit_code, memory.peak_kib()};
}

}  // namespace

int main() {
  test_support::ScriptedMarketplace market;
  market.set_answer_delay(std::chrono::milliseconds(kAnswerMs));
  for (int page = 0; page < page_count(); ++page) {
    market.set_listings(page * 40, {"101", "102", "103"});
  }
  testing::TempDir directory;
  market.write_settings(directory.path(), testing::gbk("抓取方式=浏览器\r\nCookie=") +
                                              test_support::ScriptedMarketplace::kSessionCookie +
                                              "\r\n");
  std::vector<TrackedItem> rows;
  for (int i = 0; i < row_count(); ++i) {
    rows.push_back({std::to_string(i), "keyword" + std::to_string(i),
                    "http://item.taobao.com/item.htm?id=999", "", "", ""});
  }
  testing::write_file(directory.file("淘宝排名.txt"), format_list_text(rows));

  Run run;
  const double measured = bench::median_ms(
      3, [] {},
      [&] {
        const Run this_run = run_command(directory.path().native());
        run.exit_code = this_run.exit_code;
        run.peak_kib = std::max(run.peak_kib, this_run.peak_kib);
      });
  const int expected_pages = bench::sized(3, 1) * row_count() * page_count();
  if (run.exit_code != 0 || market.listing_answers() != expected_pages) {
    std::printf("the run failed: exit code %d, %d pages rendered (expected %d)\n", run.exit_code,
                market.listing_answers(), expected_pages);
    return 1;
  }
  const double ideal =
      row_count() * std::ceil(page_count() / static_cast<double>(kPagesAtOnce)) * kAnswerMs;
  const double ratio = measured / ideal;
  std::printf(
      "browser-mode run through the command line, %d rows x %d pages, %d ms per answer: "
      "%.0f ms (median)\n",
      row_count(), page_count(), kAnswerMs, measured);
  std::printf("ideal: %.0f ms\n", ideal);
  const bool memory_met = run.peak_kib <= kTargetPeakKib;
  std::printf("peak memory of the process tree: %.0f MiB (target <= %lld MiB)%s\n",
              run.peak_kib / 1024.0, kTargetPeakKib / 1024, memory_met ? "" : "  MISSED");
  std::printf("target: ratio <= %.2f%s\n", kTargetRatio, ratio <= kTargetRatio ? "" : "  MISSED");
  std::printf("ratio to ideal: %.2f\n", ratio);
  return bench::targets_status(ratio <= kTargetRatio && memory_met);
}
