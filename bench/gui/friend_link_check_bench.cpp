// SPDX-License-Identifier: GPL-3.0-or-later
// A friend-link check of a shop with 100 friends whose pages each answer after
// 100 ms, through the window: from the click to the last row's mark. Ten pages are
// fetched at once, so the ideal check takes 100 / 10 x 100 ms = 1 s; the ratio shows
// what the check adds to that (the shop page, thread hand-offs, the row writes).
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench_application.h"
#include "bench_timing.h"
#include "support/core/fake_shops.h"
#include "support/core/proxy_environment.h"
#include "support/gui/window_harness.h"
#include "ui/control_text.h"
#include "web/system_texts.h"

using namespace shop;

namespace {
const int kFriends = bench::sized(100, 10);
constexpr int kAnswerMs = 100;
constexpr int kRuns = 3;
}  // namespace

int main(int argc, char** argv) {
  bench::OffscreenApplication application(argc, argv);
  testing::clear_proxy_environment();

  testing::FakeShops shops;
  const Text shop = shops.url("/shop.taobao.com");
  std::vector<testing::ShopLink> links;
  for (int i = 0; i < kFriends; ++i) {
    const std::string path = "/f" + std::to_string(i) + ".taobao.com";
    links.push_back({shops.url(path), "F" + std::to_string(i)});
    shops.put(path, i % 2 == 0 ? "see " + shop : "nothing here");
  }
  shops.put("/shop.taobao.com", testing::taobao_shop_page(links));
  shops.on_request([](const std::string& target) {
    if (target != "/shop.taobao.com") {
      std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerMs));
    }
  });

  testing::WindowHarness harness;
  harness.start();
  MainForm& form = harness.form();
  set_control_text(form.店铺地址, shop);
  TrackingListView* list = form.超级列表框3;
  const auto every_row_marked = [&] {
    if (list->row_count() != kFriends) {
      return false;
    }
    for (int row = 0; row < kFriends; ++row) {
      const Text mark = list->cell(row, 3);
      if (mark != kStatusLinked && mark != kStatusNotLinked) {
        return false;
      }
    }
    return true;
  };

  // The button comes back once the last mark is written: waiting for it belongs to
  // the preparation of the next check, not to the time measured.
  const auto wait_for_button = [&] {
    testing::wait_until([&] { return form.按钮_友情检测->isEnabled(); }, 60000);
  };
  bool all_marked = true;
  const double measured = bench::median_ms(
      kRuns,
      [&] {
        wait_for_button();
        list->remove_all_rows();
      },
      [&] {
        form.按钮_友情检测->click();
        all_marked = testing::wait_until(every_row_marked, 60000) && all_marked;
      });
  wait_for_button();
  if (!all_marked) {
    std::printf("a check ended without a mark on every row\n");
    return 1;
  }
  const double ideal = kFriends / 10.0 * kAnswerMs;
  const double ratio = measured / ideal;
  std::printf(
      "friend-link check, %d friends, %d ms per page: %.0f ms to the last mark "
      "(median of %d)\n",
      kFriends, kAnswerMs, measured, kRuns);
  std::printf("ideal: %.0f ms\n", ideal);
  std::printf("target: ratio <= 1.3%s\n", ratio <= 1.3 ? "" : "  MISSED");
  std::printf("ratio to ideal: %.2f\n", ratio);
  harness.stop();
  return bench::targets_status(ratio <= 1.3);
}
