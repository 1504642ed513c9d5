// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/check_alerts.h"

#include "alerts/alert_delivery.h"
#include "alerts/configured_channels.h"
#include "cli/command_line.h"
#include "history/history_store.h"

namespace shop {

CheckAlerts::CheckAlerts(Marketplace marketplace, const Settings& settings)
    : past_checks_(history_file()),
      observer_(marketplace, settings.alerts, settings.scan_rules, past_checks_),
      settings_(settings) {}

void CheckAlerts::send() const {
  // Without a time limit, each channel may take as long as it needs.
  send(std::chrono::milliseconds::max());
}

void CheckAlerts::send_before_leaving() const {
  send(kLeavingTimeLimit);
}

void CheckAlerts::send(std::chrono::milliseconds longest) const {
  const Digest digest = observer_.digest();
  // An empty digest contacts no channel at all.
  if (digest.empty()) {
    return;
  }
  // Only failures are printed; successful channels stay silent.
  const Text failures =
      delivery_failures_line(deliver_digest(digest, configured_channels(settings_, longest)));
  if (!failures.empty()) {
    print_error_line(from_gbk_text(failures));
  }
}

}  // namespace shop
