// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One writer per working directory. The window, command-line runs and other windows
// exclude each other with flock(2) on the directory itself: no file is created, the
// kernel lets the lock go when its process ends in any way, and every process of the
// user agrees on it whatever its environment says.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace shop {

class WorkingDirectoryLock {
 public:
  enum class Attempt {
    taken,        // this object holds the lock now
    busy,         // another process (or another lock object) holds it
    unsupported,  // the directory cannot be locked: go on as its only user
  };

  // The lock of `directory`, not taken yet; by default the current working directory.
  explicit WorkingDirectoryLock(std::filesystem::path directory = std::filesystem::current_path());
  ~WorkingDirectoryLock();
  WorkingDirectoryLock(const WorkingDirectoryLock&) = delete;
  WorkingDirectoryLock& operator=(const WorkingDirectoryLock&) = delete;

  // Takes the lock unless someone else holds it; never blocks. Taking a lock this
  // object already holds succeeds.
  Attempt try_lock();
  // Tries every `interval` until the lock is taken, `bound` has passed or `give_up`
  // says so (checked between tries); returns the last attempt.
  Attempt wait_for(std::chrono::milliseconds bound, const std::function<bool()>& give_up = {},
                   std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  // Whether another holder has the lock at this moment; the lock is taken and given
  // back at once to find out. False when the directory cannot be locked.
  bool held_elsewhere();
  bool is_locked() const { return locked_; }
  void unlock();

  // Why the directory cannot be locked, after an `unsupported` attempt.
  const std::string& problem() const { return problem_; }
  const std::filesystem::path& directory() const { return directory_; }

 private:
  Attempt unsupported(const char* step, int error);

  std::filesystem::path directory_;
  int descriptor_ = -1;
  bool locked_ = false;
  std::string problem_;
};

}  // namespace shop
