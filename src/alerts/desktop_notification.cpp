// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// Byte cap for a notification body; `fitted_lines` cuts the lines to it and adds a note of how
// many were left out.
constexpr std::size_t kMostBodyBytes = 1000;
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

QString from_utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString from_gbk_text(const Text& text) {
  return from_utf8(gbk_to_utf8(text));
}

// The service name also serves as the interface name of every call.
QDBusMessage method_call(const QString& method) {
  return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

// Either error means no notification daemon owns the name, which counts as skipped rather than
// failed.
bool no_service(const QDBusMessage& reply) {
  const QString error = reply.errorName();
  return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
         error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

Delivery error_delivery(const QDBusMessage& reply) {
  if (no_service(reply)) {
    return {Delivery::Result::skipped, kNoNotificationService};
  }
  // Both no-reply and timeout errors are reported as a timeout.
  if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
      reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
    return {Delivery::Result::failed, kAlertTimedOut};
  }
  return {Delivery::Result::failed, kAlertTransferFailed + reply.errorName().toStdString()};
}

// Escaped only when the server announced body-markup, because such a server would read `<` and `&`
// in item texts as markup.
QString notification_body(const DigestText& text, bool markup) {
  const QString body = from_utf8(fitted_lines(text.lines, kMostBodyBytes));
  return markup ? body.toHtmlEscaped() : body;
}

// A connection of its own for each notification, so that a call from any thread
// finds its connection and nothing is left behind.
class BusConnection {
 public:
  // Each connection gets a name of its own from the atomic counter, so concurrent sends on
  // different threads never share or reuse a named connection.
  explicit BusConnection(const std::string& address)
      : name_(QStringLiteral("shopkeeper-notification-%1").arg(next_number_++)),
        bus_(QDBusConnection::connectToBus(from_utf8(address), name_)) {}
  // The member first drops its reference, so that `disconnectFromBus` can release the connection
  // when this object ends.
  ~BusConnection() {
    bus_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name_);
  }
  QDBusConnection& bus() { return bus_; }

 private:
  static std::atomic<int> next_number_;
  QString name_;
  QDBusConnection bus_;
};

std::atomic<int> BusConnection::next_number_{0};

}  // namespace

std::string session_bus_address() {
  // The environment variable wins; an empty value counts as unset.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return address;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
    std::error_code error;
    // The error_code overload keeps a missing runtime directory from throwing.
    if (std::filesystem::is_socket(socket, error)) {
      return "unix:path=" + socket.string();
    }
  }
  return {};
}

DesktopNotificationChannel::DesktopNotificationChannel(std::chrono::milliseconds time_limit)
    : time_limit_(time_limit) {}

Text DesktopNotificationChannel::name() const {
  return kDesktopKey;
}

Delivery DesktopNotificationChannel::send(const Digest& digest) noexcept {
  try {
    const std::string address = session_bus_address();
    if (address.empty()) {
      return {Delivery::Result::skipped, kNoNotificationService};
    }
    BusConnection connection(address);
    QDBusConnection& bus = connection.bus();
    if (!bus.isConnected()) {
      return {Delivery::Result::skipped, kNoNotificationService};
    }
    // The time limit in milliseconds, as the int timeout QtDBus calls take.
    const int time_limit = static_cast<int>(time_limit_.count());
    // GetCapabilities comes first: it shows whether a daemon answers, and whether it reads markup,
    // before anything is shown.
    const QDBusMessage capabilities =
        bus.call(method_call(QStringLiteral("GetCapabilities")), QDBus::Block, time_limit);
    if (capabilities.type() != QDBusMessage::ReplyMessage) {
      return error_delivery(capabilities);
    }
    // The reply's first argument is the list of capability names.
    const bool markup =
        !capabilities.arguments().isEmpty() &&
        capabilities.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
    const DigestText text = digest_text(digest);
    QDBusMessage notify = method_call(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("shopkeeper")}};
    // Notify arguments in order: application name, replaces-id 0 for a new notification, icon,
    // summary, body, no actions, hints, and expire timeout -1 for the server's default.
    notify << from_gbk_text(kMailSenderName) << 0u << QStringLiteral("shopkeeper")
           << from_utf8(text.title) << notification_body(text, markup) << QStringList() << hints
           << -1;
    const QDBusMessage reply = bus.call(notify, QDBus::Block, time_limit);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      return error_delivery(reply);
    }
    return {};
  } catch (...) {
    return {Delivery::Result::failed, kAlertTransferFailed};
  }
}

}  // namespace shop
