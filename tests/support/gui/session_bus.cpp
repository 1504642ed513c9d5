// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gui/session_bus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMetaObject>

namespace shop::testing {

// Starts a private dbus-daemon whose socket lives in a temporary directory, reads the bus address
// it prints, and stops the daemon on destruction. NotificationService connects to such an address
// from a thread of its own and exports its slots there as the desktop notification service. Each
// Notify call is stored under a mutex, so a test thread can read the list with notifications()
// while calls arrive. The constructor returns only after registration has run on that thread, and
// the destructor disconnects before stopping the thread.
PrivateSessionBus::PrivateSessionBus() {
  const QString socket_dir = QString::fromStdString(directory_.path().string());
  daemon_.start(
      QStringLiteral("dbus-daemon"),
      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
       QStringLiteral("--address=unix:dir=") + socket_dir});
  // On a failed start the test is marked failed and address_ stays empty.
  if (!daemon_.waitForStarted(10000)) {
    ADD_FAILURE() << "dbus-daemon did not start";
    return;
  }
  // --print-address=1 writes the address to standard output as one line; the loop also ends when a
  // 10 s wait times out, and then the empty read is reported below.
  while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
  }
  address_ = daemon_.readLine().trimmed().toStdString();
  EXPECT_FALSE(address_.empty()) << "dbus-daemon printed no address";
}

PrivateSessionBus::~PrivateSessionBus() {
  // terminate asks the daemon to end; it is killed only if it has not ended within 5 s.
  daemon_.terminate();
  if (!daemon_.waitForFinished(5000)) {
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
}

NotificationService::NotificationService(const std::string& bus_address, bool markup)
    : markup_(markup), connection_name_(QStringLiteral("notification-service")) {
  thread_.start();
  // The object moves to thread_ after the thread starts, so the queued lambda below runs there,
  // and the blocking call waits for it to finish.
  moveToThread(&thread_);
  QMetaObject::invokeMethod(
      this,
      [this, address = QString::fromStdString(bus_address)] {
        // A named connection, so the destructor can disconnect it by the same name.
        QDBusConnection bus = QDBusConnection::connectToBus(address, connection_name_);
        EXPECT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                       QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
      },
      Qt::BlockingQueuedConnection);
}

NotificationService::~NotificationService() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        QDBusConnection::disconnectFromBus(connection_name_);
        // moveToThread has to run on the object's current thread, so the object is handed back to
        // the application thread here, before thread_ quits.
        moveToThread(QCoreApplication::instance()->thread());
      },
      Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

std::vector<Notification> NotificationService::notifications() const {
  std::lock_guard lock(mutex_);
  return notifications_;
}

QStringList NotificationService::GetCapabilities() {
  QStringList capabilities{QStringLiteral("body")};
  if (markup_) {
    capabilities << QStringLiteral("body-markup");
  }
  return capabilities;
}

uint NotificationService::Notify(const QString& app_name, uint, const QString&,
                                 const QString& summary, const QString& body, const QStringList&,
                                 const QVariantMap& hints, int) {
  std::lock_guard lock(mutex_);
  notifications_.push_back({app_name, summary, body, hints});
  // The returned id is the count so far: the first notification gets 1, the second 2.
  return static_cast<uint>(notifications_.size());
}

}  // namespace shop::testing
