// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A long tracking list for the benchmark programs, every row filled as after a run.

#include <string>
#include <vector>

#include "bench_mode.h"
#include "lists/list_file.h"
#include "support/core/item_addresses.h"
#include "support/core/temp_dir.h"

namespace shop::bench {

// 10,000 rows, 100 in a quick run.
inline std::vector<TrackedItem> long_list() {
  const int count = sized(10000, 100);
  std::vector<TrackedItem> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows.push_back({std::to_string(i), testing::gbk("连衣裙 夏季新款"),
                    testing::paipai_item_address(testing::kItemCode), testing::gbk("2页第15个"),
                    testing::gbk("不在10页内"), ""});
  }
  return rows;
}

}  // namespace shop::bench
