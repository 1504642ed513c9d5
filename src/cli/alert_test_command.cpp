// SPDX-License-Identifier: GPL-3.0-or-later
// `shopkeeper alert-test`: a sample digest to every channel [提醒] turns on, so that
// a seller can try the settings before the morning run.

#include "alerts/alert_delivery.h"
#include "alerts/configured_channels.h"
#include "cli/command_line.h"
#include "cli/command_settings.h"
#include "config/settings.h"
#include "web/system_texts.h"

namespace shop {

int run_alert_test_command(const QStringList& arguments) {
  CommandParser command(
      QStringLiteral("alert-test"), QString(),
      QStringLiteral("Sends a sample digest to every alert channel set in [提醒] of 店长设置.ini "
                     "and prints each channel's result.\n"
                     "Exit status: 0 every channel took it, 1 a channel failed or none sent it, "
                     "2 bad usage."));
  // A value means parse already dealt with the arguments (help, version or a usage error) and this
  // is the exit status.
  if (const std::optional<int> done = command.parse(arguments)) {
    return *done;
  }
  if (!command.parser().positionalArguments().isEmpty()) {
    return command.usage_error(QStringLiteral("alert-test takes no arguments"));
  }
  const Settings settings = load_command_settings();
  const std::vector<std::unique_ptr<AlertChannel>> channels = configured_channels(settings);
  // With no channel configured there is nothing to try, which counts as "none sent it" and gives
  // status 1.
  if (channels.empty()) {
    print_error_line(from_gbk_text(kNoAlertChannel));
    return kExitRowFailed;
  }
  const std::vector<ChannelDelivery> deliveries = deliver_digest(sample_digest(), channels);
  bool any_sent = false;
  for (const ChannelDelivery& delivery : deliveries) {
    print_line(from_gbk_text(delivery_result_line(delivery)));
    // This records whether at least one channel reported its digest as sent.
    any_sent = any_sent || delivery.delivery.result == Delivery::Result::sent;
  }
  // If one channel sends and another fails, the status is 1. If no channel fails but none reports
  // sent, the status is also 1.
  return any_failed(deliveries) || !any_sent ? kExitRowFailed : kExitSuccess;
}

}  // namespace shop
