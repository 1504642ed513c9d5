// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_file_watch.h"

#include <sys/stat.h>

#include <QFile>

#include "config/working_files.h"
#include "web/file_store.h"

namespace shop {
namespace {

QString native_name(const std::filesystem::path& path) {
  return QFile::decodeName(path.native().c_str());
}

}  // namespace

ListFileWatch::ListFileWatch(QObject* parent)
    : QObject(parent),
      files_{working_directory_file(kPaipaiListFile), working_directory_file(kTaobaoListFile)} {
  acknowledge_own_writes();
  // A list file is replaced by a rename, which the folder reports; a file written in
  // place is reported by the file itself.
  watcher_.addPath(native_name(std::filesystem::current_path()));
  look();
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { look(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { look(); });
}

std::optional<ListFileWatch::Stamp> ListFileWatch::stamp_of(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return Stamp{status.st_mtim.tv_sec, status.st_mtim.tv_nsec, status.st_size, status.st_ino};
}

void ListFileWatch::acknowledge_own_writes() {
  for (size_t i = 0; i < files_.size(); ++i) {
    stamps_[i] = stamp_of(files_[i]);
  }
}

void ListFileWatch::look() {
  for (size_t i = 0; i < files_.size(); ++i) {
    // A replaced file is a new one to the watcher: watch it anew.
    if (std::filesystem::exists(files_[i]) && !watcher_.files().contains(native_name(files_[i]))) {
      watcher_.addPath(native_name(files_[i]));
    }
    std::optional<Stamp> now = stamp_of(files_[i]);
    if (now != stamps_[i]) {
      stamps_[i] = now;
      emit list_file_changed(i == 0 ? Marketplace::paipai : Marketplace::taobao);
    }
  }
}

}  // namespace shop
