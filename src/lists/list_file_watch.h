// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notices when a list file of the working directory is rewritten, by this window or
// by another process (a check run from the command line), so that the window can
// show what is on disk without a restart.

#include <QFileSystemWatcher>
#include <QObject>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "lists/marketplace.h"

namespace shop {

class ListFileWatch : public QObject {
  Q_OBJECT

 public:
  // Watches the two list files of the current working directory.
  explicit ListFileWatch(QObject* parent = nullptr);

  // Reports at once what changed since the last look, without waiting for the
  // system's notification.
  void look_now() { look(); }
  // The window has just written the files itself: their present state is known and
  // is not reported as a change.
  void acknowledge_own_writes();

 signals:
  // The list file of the marketplace was written, replaced or removed.
  void list_file_changed(Marketplace marketplace);

 private:
  // What tells one version of a file from the next without reading it.
  struct Stamp {
    std::int64_t modified_s = 0;
    std::int64_t modified_ns = 0;
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> stamp_of(const std::filesystem::path& file);
  void look();

  QFileSystemWatcher watcher_;
  std::array<std::filesystem::path, 2> files_;  // Paipai, Taobao
  std::array<std::optional<Stamp>, 2> stamps_;
};

}  // namespace shop
