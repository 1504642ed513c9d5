// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/directory_sharing.h"

#include "ui/gbk.h"
#include "ui/message.h"
#include "web/system_texts.h"

namespace shop {

// guarded_ lists the buttons that read-only disables. The first look() runs before the timer
// fires, so a window opened during another process's hold starts read-only.
DirectorySharing::DirectorySharing(MainForm& form, QObject* parent)
    : QObject(parent), form_(form), guarded_{form.按钮1, form.按钮2, form.按钮3, form.按钮6} {
  connect(&timer_, &QTimer::timeout, this, [this] { look(); });
  timer_.start(kLookIntervalMs);
  look();
}

bool DirectorySharing::begin_write() {
  // Only a busy lock refuses the write. A directory that cannot be locked still lets writes go
  // ahead, with a single message.
  switch (lock_.try_lock()) {
    case WorkingDirectoryLock::Attempt::taken:
      ++writes_;
      return true;
    case WorkingDirectoryLock::Attempt::unsupported:
      report_unlockable_once();
      ++writes_;
      return true;
    case WorkingDirectoryLock::Attempt::busy:
      break;
  }
  show_read_only(true);
  return false;
}

void DirectorySharing::end_write() {
  // An unmatched end_write does nothing. With nested writes, 2 → 1 keeps the lock and 1 → 0 gives
  // it back.
  if (writes_ > 0 && --writes_ == 0) {
    lock_.unlock();
  }
}

void DirectorySharing::look() {
  if (writes_ > 0) {
    return;  // the window's own write
  }
  const bool busy = lock_.held_elsewhere();
  if (!busy && !lock_.problem().empty()) {
    report_unlockable_once();
  }
  // Acts only on a change, so released fires once when a hold ends, not on every tick.
  if (busy != read_only_) {
    show_read_only(busy);
    if (!busy) {
      emit released();
    }
  }
}

void DirectorySharing::show_read_only(bool read_only) {
  if (read_only == read_only_) {
    return;
  }
  read_only_ = read_only;
  // enabled_ keeps each button's earlier state, so a button already disabled stays disabled after
  // read-only ends.
  for (size_t i = 0; i < guarded_.size(); ++i) {
    if (read_only) {
      enabled_[i] = guarded_[i]->isEnabled();
      guarded_[i]->setEnabled(false);
    } else {
      guarded_[i]->setEnabled(enabled_[i]);
    }
  }
  QProgressBar* bar = form_.进度条1;
  if (read_only) {
    former_format_ = bar->format();
    bar->setFormat(from_gbk(kDirectoryBusyNote));
  } else {
    bar->setFormat(former_format_);
  }
  bar->setTextVisible(read_only);
}

void DirectorySharing::report_unlockable_once() {
  if (reported_) {
    return;
  }
  reported_ = true;
  show_message(Text(kDirectoryNotLockableMessage) + " (" + lock_.problem() + ")", kHintTitle, 64);
}

}  // namespace shop
