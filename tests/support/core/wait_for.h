// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting in tests without an event loop for what other threads bring about.

#include <chrono>
#include <functional>
#include <thread>

namespace shop::testing {

// Looks at `condition` every millisecond for up to 10 s; whether it came true.
inline bool wait_for(const std::function<bool()>& condition) {
  for (int i = 0; i < 10000 && !condition(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

}  // namespace shop::testing
