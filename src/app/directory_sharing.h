// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's share of the working directory. The window is not its writer while
// idle: it takes the directory's lock only around its own writes of a list file (a
// list edit, a ranking run) and gives it back after, so that a scheduled check can
// run while the window stays open. While another process holds the lock the window
// stays usable but cannot change a list: the list-editing buttons and the start
// button are disabled, with a note in the page progress bar, until the other run ends.

#include <QObject>
#include <QTimer>
#include <array>

#include "config/working_directory_lock.h"
#include "ui/main_form.h"

namespace shop {

class DirectorySharing : public QObject {
  Q_OBJECT

 public:
  // Shares the current working directory; looks at once whether another process holds it.
  explicit DirectorySharing(MainForm& form, QObject* parent = nullptr);

  // Takes the lock for a write. False when another process holds it: the window then
  // shows itself read-only and nothing may be written. Writes may nest; the lock is
  // given back when the outermost ends.
  bool begin_write();
  void end_write();
  bool read_only() const { return read_only_; }

  // How often the window looks whether another process holds the directory.
  static constexpr int kLookIntervalMs = 500;

 signals:
  // Another process's hold has ended: the window may write again.
  void released();

 private:
  void look();
  void show_read_only(bool read_only);
  void report_unlockable_once();

  MainForm& form_;
  WorkingDirectoryLock lock_;
  QTimer timer_;
  int writes_ = 0;
  bool read_only_ = false;
  bool reported_ = false;
  std::array<QWidget*, 4> guarded_;
  std::array<bool, 4> enabled_{};
  QString former_format_;
};

// Holds the directory for one write of the window; `taken()` says whether the write
// may go ahead.
class DirectoryWrite {
 public:
  explicit DirectoryWrite(DirectorySharing& sharing)
      : sharing_(sharing), taken_(sharing.begin_write()) {}
  ~DirectoryWrite() {
    if (taken_) {
      sharing_.end_write();
    }
  }
  DirectoryWrite(const DirectoryWrite&) = delete;
  DirectoryWrite& operator=(const DirectoryWrite&) = delete;
  bool taken() const { return taken_; }

 private:
  DirectorySharing& sharing_;
  const bool taken_;
};

}  // namespace shop
