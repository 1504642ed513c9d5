// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private D-Bus session bus for tests (dbus-daemon --session on a socket of its
// own), and a stand-in for the desktop's notification service that records every
// notification it is sent.

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/core/temp_dir.h"

namespace shop::testing {

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();

  // "unix:path=...": what DBUS_SESSION_BUS_ADDRESS names for clients of this bus.
  const std::string& address() const { return address_; }

 private:
  TempDir directory_;
  QProcess daemon_;
  std::string address_;
};

struct Notification {
  QString app_name;
  QString summary;
  QString body;
  QVariantMap hints;
};

// Registered as org.freedesktop.Notifications on the bus, serving calls on a thread
// of its own, so that a test may block while the code under test notifies.
class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // `markup`: whether the service says it shows body markup.
  NotificationService(const std::string& bus_address, bool markup = true);
  ~NotificationService() override;

  std::vector<Notification> notifications() const;

 public slots:
  QStringList GetCapabilities();
  uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
              const QString& summary, const QString& body, const QStringList& actions,
              const QVariantMap& hints, int expire_timeout);

 private:
  bool markup_;
  QString connection_name_;
  QThread thread_;
  mutable std::mutex mutex_;
  std::vector<Notification> notifications_;
};

}  // namespace shop::testing
