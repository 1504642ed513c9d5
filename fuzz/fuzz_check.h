// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check of a fuzz target's invariant: a broken one stops the run with the input
// that broke it (libFuzzer keeps it as a crash artifact).

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
