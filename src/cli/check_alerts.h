// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alerts of a check run from the command line: an observer of the run, and
// after the list is written the digest sent, with the channels that failed named on
// one line of standard error. The exit status never depends on them.

#include <chrono>

#include "alerts/alert_observer.h"
#include "alerts/history_past_checks.h"
#include "config/settings.h"

namespace shop {

class CheckAlerts {
 public:
  CheckAlerts(Marketplace marketplace, const Settings& settings);

  RankingObserver* observer() { return &observer_; }
  // Sends the digest of the rows the run finished to every configured channel;
  // nothing when it is empty.
  void send() const;
  // The same for a run a signal stopped: each channel within a few seconds at most,
  // so that the process still ends promptly.
  void send_before_leaving() const;

 private:
  void send(std::chrono::milliseconds longest) const;

  HistoryPastChecks past_checks_;
  AlertObserver observer_;
  Settings settings_;
};

}  // namespace shop
