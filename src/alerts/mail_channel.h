// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The digest by mail, through the seller's SMTP server with libcurl.

#include <chrono>

#include "alerts/alert_channel.h"
#include "config/alert_settings.h"
#include "web/web_proxy.h"

namespace shop {

class MailChannel : public AlertChannel {
 public:
  // Through `proxy` when it has a host: the client tunnels the mail through it.
  MailChannel(MailSettings mail, std::chrono::milliseconds time_limit, WebProxy proxy = {});

  Text name() const override;
  // smtps:// speaks TLS from the start; smtp:// upgrades with STARTTLS, and refuses
  // to log in without it: a password never crosses the network in the clear.
  Delivery send(const Digest& digest) noexcept override;

 private:
  MailSettings mail_;
  std::chrono::milliseconds time_limit_;
  WebProxy proxy_;
};

}  // namespace shop
