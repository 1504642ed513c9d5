// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Throughput figures of the Google Benchmark programs.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace shop::bench {

// Counts `bytes` as read by each iteration, so that the run prints a rate.
inline void count_bytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}

}  // namespace shop::bench
