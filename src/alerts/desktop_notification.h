// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The digest as a desktop notification: org.freedesktop.Notifications.Notify on the
// session D-Bus. Without a session bus or a notification service it is skipped
// without a word: a run under a service manager outside a desktop session has none.

#include <chrono>
#include <string>

#include "alerts/alert_channel.h"

namespace shop {

// The session bus: DBUS_SESSION_BUS_ADDRESS, else the user's bus socket in
// XDG_RUNTIME_DIR when there is one; empty when there is none. No bus is ever
// started for the purpose.
std::string session_bus_address();

class DesktopNotificationChannel : public AlertChannel {
 public:
  explicit DesktopNotificationChannel(std::chrono::milliseconds time_limit);

  Text name() const override;
  Delivery send(const Digest& digest) noexcept override;

 private:
  std::chrono::milliseconds time_limit_;
};

}  // namespace shop
