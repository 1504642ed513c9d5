// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message.h"

#include <QMessageBox>
#include <mutex>

#include "ui/gbk.h"
#include "ui/ui_thread.h"

namespace shop {
namespace {

std::mutex sink_mutex;
MessageSink installed_sink;

// Only the icon bits of flags (mask 0xF0) pick the icon, so 64 gives Information, 0 gives NoIcon,
// and values such as 80 are treated as 64; any other value there gives no icon.
QMessageBox::Icon icon_for(int flags) {
  switch (flags & 0xF0) {
    case 16:
      return QMessageBox::Critical;
    case 32:
      return QMessageBox::Question;
    case 48:
      return QMessageBox::Warning;
    case 64:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

void show_message_box(const Message& message) {
  QMessageBox box(icon_for(message.flags), from_gbk(message.title), from_gbk(message.text),
                  QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

MessageSink current_sink() {
  std::lock_guard lock(sink_mutex);
  return installed_sink;
}

}  // namespace

void show_message(const Text& text, const Text& title, int flags) {
  const Message message{text, title, flags};
  // Capturing the message by reference holds because on_ui_thread returns only after this call has
  // run.
  on_ui_thread([&message] {
    // The sink is copied under the lock and called after the lock is released, so a sink may
    // itself call set_message_sink without blocking.
    const MessageSink sink = current_sink();
    if (sink) {
      sink(message);
    } else {
      show_message_box(message);
    }
  });
}

MessageSink set_message_sink(MessageSink sink) {
  std::lock_guard lock(sink_mutex);
  return std::exchange(installed_sink, std::move(sink));
}

}  // namespace shop
