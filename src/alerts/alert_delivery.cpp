// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/alert_delivery.h"

#include <algorithm>
#include <future>

#include "web/page_fetch.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// Only failed channels are listed, with the separator between them and not before the first.
Text failures_joined(const std::vector<ChannelDelivery>& deliveries, const Text& separator) {
  Text joined;
  for (const ChannelDelivery& delivery : deliveries) {
    if (delivery.delivery.result == Delivery::Result::failed) {
      joined += (joined.empty() ? Text() : separator) + delivery_result_line(delivery);
    }
  }
  return joined;
}

}  // namespace

std::vector<ChannelDelivery> deliver_digest(
    const Digest& digest, const std::vector<std::unique_ptr<AlertChannel>>& channels) {
  init_page_fetch();  // once, before the channels' threads use the client
  std::vector<std::future<Delivery>> sending;
  for (const std::unique_ptr<AlertChannel>& channel : channels) {
    // Every channel sends on its own thread. The references the lambda captures stay valid because
    // every future is read before this function returns.
    sending.push_back(
        std::async(std::launch::async, [&digest, &channel] { return channel->send(digest); }));
  }
  std::vector<ChannelDelivery> deliveries;
  // Reading the futures in channel order blocks until each one is done, so the results keep the
  // channels' order and the call takes as long as the slowest channel.
  for (std::size_t i = 0; i < channels.size(); ++i) {
    deliveries.push_back({channels[i]->name(), sending[i].get()});
  }
  return deliveries;
}

bool any_failed(const std::vector<ChannelDelivery>& deliveries) {
  return std::any_of(deliveries.begin(), deliveries.end(), [](const ChannelDelivery& delivery) {
    return delivery.delivery.result == Delivery::Result::failed;
  });
}

Text delivery_failures_message(const std::vector<ChannelDelivery>& deliveries) {
  const Text failures = failures_joined(deliveries, "\n");
  // The heading comes first and each failure follows on its own line; when nothing failed the
  // result is empty, with no heading.
  return failures.empty() ? Text() : kAlertsNotDelivered + ("\n" + failures);
}

Text delivery_failures_line(const std::vector<ChannelDelivery>& deliveries) {
  const Text failures = failures_joined(deliveries, kProblemLineSeparator);
  // On the single line the failures follow the heading directly, joined by the problem-line
  // separator.
  return failures.empty() ? Text() : kAlertsNotDelivered + failures;
}

// A sent channel gets its name and the sent text; a skipped one also gets the skipped text
// followed by its reason; a failed one gets only its reason after the name.
Text delivery_result_line(const ChannelDelivery& delivery) {
  switch (delivery.delivery.result) {
    case Delivery::Result::sent:
      return delivery.channel + kProblemKeySeparator + kAlertSent;
    case Delivery::Result::skipped:
      return delivery.channel + kProblemKeySeparator + kAlertSkipped + delivery.delivery.reason;
    case Delivery::Result::failed:
      break;
  }
  return delivery.channel + kProblemKeySeparator + delivery.delivery.reason;
}

}  // namespace shop
