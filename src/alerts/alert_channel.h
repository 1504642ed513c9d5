// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a digest goes: the channels configured in [提醒].

#include "alerts/digest.h"
#include "web/text.h"

namespace shop {

struct Delivery {
  enum class Result { sent, skipped, failed };
  Result result = Result::sent;
  // Why it failed or was skipped, in GBK; never a password, secret or token.
  Text reason;
};

class AlertChannel {
 public:
  virtual ~AlertChannel() = default;
  // The channel as the seller knows it from the settings, in GBK.
  virtual Text name() const = 0;
  // Sends the digest within the channel's time limit. Never throws.
  virtual Delivery send(const Digest& digest) noexcept = 0;
};

}  // namespace shop
