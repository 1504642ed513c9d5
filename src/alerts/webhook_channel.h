// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The generic webhook: the digest as JSON, one object per row, posted to an address
// of the seller's own.

#include <chrono>
#include <cstddef>
#include <string>

#include "alerts/alert_channel.h"
#include "web/web_proxy.h"

namespace shop {

// {"title", "marketplace", "text", "rows": [{"marketplace", "keyword", "item_address",
// "item_key", "alert", "previous_outcome", "previous_text", "previous_rank",
// "current_outcome", "current_text", "page", "place", "rank", "change", "reason"}],
// "omitted"}:
// at most `most_rows` rows, "omitted" counting the rest. Absent values are null.
std::string webhook_message(const Digest& digest, std::size_t most_rows);

class WebhookChannel : public AlertChannel {
 public:
  // Posts go through `proxy` when it has a host.
  WebhookChannel(Text address, std::chrono::milliseconds time_limit, WebProxy proxy = {});

  Text name() const override;
  Delivery send(const Digest& digest) noexcept override;

 private:
  Text address_;
  std::chrono::milliseconds time_limit_;
  WebProxy proxy_;
};

}  // namespace shop
