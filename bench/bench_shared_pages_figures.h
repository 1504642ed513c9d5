// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shared-pages benchmarks' case: a tracking list that holds every keyword several
// times (a seller's own items and the competitors watched under it), 10 keywords x 3
// items, 10 pages each, a page answering after 100 ms, each item on a page of its own.
// A run fetches each result page once, so its ideal is the distinct pages alone, ten
// at once: 10 keywords x 100 ms = 1 s. A quick run (see bench_mode.h) takes 2 keywords
// x 3 items over 3 pages once.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_mode.h"
#include "lists/list_file.h"
#include "ranking/search_scan.h"
#include "support/core/fake_marketplace.h"
#include "support/core/item_addresses.h"

namespace shop::bench {

inline constexpr int kSharedAnswerMs = 100;
inline constexpr int kSharedItemsPerKeyword = 3;

inline int shared_keyword_count() {
  return sized(10, 2);
}
inline int shared_page_count() {
  return sized(10, 3);
}
inline int shared_repetitions() {
  return sized(3, 1);
}

inline Text shared_keyword(int keyword) {
  return "shared" + std::to_string(keyword);
}
// 32 digits: an item code of the Paipai addresses.
inline Text shared_item_code(int keyword, int item) {
  const std::string number = std::to_string(keyword * 100 + item + 1);
  return std::string(32 - number.size(), '0') + number;
}
inline int shared_item_page(int keyword, int item) {
  return 1 + (3 * keyword + 4 * item) % shared_page_count();
}

// The list, keyword by keyword.
inline std::vector<TrackedItem> shared_rows() {
  std::vector<TrackedItem> rows;
  for (int keyword = 0; keyword < shared_keyword_count(); ++keyword) {
    for (int item = 0; item < kSharedItemsPerKeyword; ++item) {
      rows.push_back({std::to_string(rows.size()), shared_keyword(keyword),
                      testing::paipai_item_address(shared_item_code(keyword, item)), "", "", ""});
    }
  }
  return rows;
}

// Every result page of every keyword: five other items, then the list's items that
// stand on it. Sort code 77, the default.
inline void serve_shared_pages(test_support::FakeMarketplace& market) {
  market.set_delay(std::chrono::milliseconds(kSharedAnswerMs));
  for (int keyword = 0; keyword < shared_keyword_count(); ++keyword) {
    for (int page = 1; page <= shared_page_count(); ++page) {
      std::vector<std::string> codes;
      for (int other = 0; other < 5; ++other) {
        codes.push_back(shared_item_code(90 + keyword, page * 10 + other));
      }
      for (int item = 0; item < kSharedItemsPerKeyword; ++item) {
        if (shared_item_page(keyword, item) == page) {
          codes.push_back(shared_item_code(keyword, item));
        }
      }
      market.set_paipai_page(shared_keyword(keyword), "77", page,
                             test_support::FakeMarketplace::paipai_page(codes));
    }
  }
}

// Column 3 of each row after the run.
inline std::vector<Text> shared_expected_positions() {
  std::vector<Text> positions;
  for (int keyword = 0; keyword < shared_keyword_count(); ++keyword) {
    for (int item = 0; item < kSharedItemsPerKeyword; ++item) {
      const int page = shared_item_page(keyword, item);
      int place = 6;
      for (int before = 0; before < item; ++before) {
        place += shared_item_page(keyword, before) == page ? 1 : 0;
      }
      positions.push_back(place_text(page, place));
    }
  }
  return positions;
}

inline int shared_distinct_pages() {
  return shared_keyword_count() * shared_page_count();
}

inline double shared_ideal_ms() {
  return shared_keyword_count() * std::ceil(shared_page_count() / 10.0) * kSharedAnswerMs;
}

// Prints the figures, the last line being "ratio to ideal: X.XX"; returns the exit
// status of the benchmark program. Wrong positions always fail it, and so do more
// requests than the distinct pages.
inline int report_shared_run(const char* front_end, double measured_ms,
                             const std::vector<Text>& positions,
                             const test_support::FakeMarketplace& market) {
  if (positions != shared_expected_positions()) {
    std::printf("the run through %s wrote wrong positions\n", front_end);
    return 1;
  }
  const double requests_per_run =
      static_cast<double>(market.searches().size()) / sized(shared_repetitions(), 1);
  const size_t rows = static_cast<size_t>(shared_keyword_count()) * kSharedItemsPerKeyword;
  std::printf(
      "shared pages through %s, %zu rows (%d keywords x %d items) x %d pages, %d ms per page\n",
      front_end, rows, shared_keyword_count(), kSharedItemsPerKeyword, shared_page_count(),
      kSharedAnswerMs);
  std::printf("requests per run: %.0f (target <= %d distinct pages; %zu without sharing)%s\n",
              requests_per_run, shared_distinct_pages(), rows * shared_page_count(),
              requests_per_run <= shared_distinct_pages() ? "" : "  MISSED");
  const double ratio = measured_ms / shared_ideal_ms();
  constexpr double kTargetRatio = 1.2;
  std::printf("run time: %.0f ms (median of %d), ideal %.0f ms\n", measured_ms,
              sized(shared_repetitions(), 1), shared_ideal_ms());
  std::printf("target: ratio <= %.2f%s\n", kTargetRatio, ratio <= kTargetRatio ? "" : "  MISSED");
  std::printf("ratio to ideal: %.2f\n", ratio);
  if (requests_per_run > shared_distinct_pages()) {
    return 1;
  }
  return targets_status(ratio <= kTargetRatio);
}

}  // namespace shop::bench
