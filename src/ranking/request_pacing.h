// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pause between the rows of a run, kept where the marketplace feels it: before
// the first request of a row that sends any, when an earlier row of the run sent one.
// A row whose pages all come from the run's page store waits for nothing, and a stop
// ends a wait at once.

#include <chrono>
#include <mutex>

#include "ranking/ranking_stop.h"

namespace shop {

class RequestPacing {
 public:
  // `stop` may be null: the run then always waits the whole pause.
  RequestPacing(std::chrono::milliseconds pause, const RankingStop* stop);

  // A new row begins.
  void begin_row();
  // Called before each request of the running row, from any of its page threads (the
  // others wait with the first). False when the run was stopped: send nothing.
  bool before_request();

 private:
  const std::chrono::milliseconds pause_;
  const RankingStop* const stop_;
  std::mutex mutex_;
  bool row_requested_ = false;
  bool run_requested_ = false;
};

}  // namespace shop
