// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to stop: a command that holds a run
// finishes what it can keep and ends with the signal's exit code, instead of
// dying with its work half written. A second signal of the same kind ends the
// process at once, as it would without this.

#include <atomic>
#include <functional>
#include <thread>

namespace shop {

class StopSignals {
 public:
  // Installs the handlers. `on_stop` runs once, on a thread of its own, when the
  // first of the signals arrives.
  explicit StopSignals(std::function<void()> on_stop);
  // Puts the former handlers back.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal that arrived, or 0.
  int received() const;

  // 130 for SIGINT, 143 for SIGTERM and SIGHUP (a hang-up stops the run as a
  // shutdown does), 0 for none.
  static int exit_code(int signal);

 private:
  void watch(int read_end);

  std::function<void()> on_stop_;
  int pipe_[2] = {-1, -1};
  std::thread watcher_;
};

}  // namespace shop
