// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/working_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace shop {

// Only stores the path; nothing is opened until try_lock.
WorkingDirectoryLock::WorkingDirectoryLock(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

WorkingDirectoryLock::~WorkingDirectoryLock() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);  // gives the lock back
  }
}

WorkingDirectoryLock::Attempt WorkingDirectoryLock::unsupported(const char* step, int error) {
  problem_ = std::string(step) + ": " + std::strerror(error);
  return Attempt::unsupported;
}

WorkingDirectoryLock::Attempt WorkingDirectoryLock::try_lock() {
  if (locked_) {
    return Attempt::taken;
  }
  // The descriptor is opened once and kept across attempts and unlocks, so later tries reuse it.
  if (descriptor_ < 0) {
    // Close-on-exec: a program started from here must not inherit the lock.
    descriptor_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) {
      return unsupported("cannot open the directory", errno);
    }
  }
  int result = 0;
  // Retries when a signal interrupts the call.
  do {
    result = ::flock(descriptor_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    locked_ = true;
    return Attempt::taken;
  }
  // EWOULDBLOCK means another open of the directory holds the lock, in this process or another;
  // any other error marks the directory as unlockable.
  if (errno == EWOULDBLOCK) {
    return Attempt::busy;
  }
  return unsupported("flock", errno);
}

WorkingDirectoryLock::Attempt WorkingDirectoryLock::wait_for(std::chrono::milliseconds bound,
                                                             const std::function<bool()>& give_up,
                                                             std::chrono::milliseconds interval) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const Attempt attempt = try_lock();
    // taken and unsupported end the wait at once; only busy goes on.
    if (attempt != Attempt::busy || std::chrono::steady_clock::now() >= deadline ||
        (give_up && give_up())) {
      return attempt;
    }
    // Sleeps no longer than the time left: with a bound of 250 ms and an interval of 100 ms the
    // tries fall near 0, 100, 200 and 250 ms.
    std::this_thread::sleep_for(
        std::min(interval, std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())));
  }
}

bool WorkingDirectoryLock::held_elsewhere() {
  if (locked_) {
    return false;
  }
  const Attempt attempt = try_lock();
  // A probe that took the lock gives it back at once.
  if (attempt == Attempt::taken) {
    unlock();
  }
  return attempt == Attempt::busy;
}

void WorkingDirectoryLock::unlock() {
  // The descriptor stays open, so try_lock can take the lock again without reopening.
  if (locked_) {
    ::flock(descriptor_, LOCK_UN);
    locked_ = false;
  }
}

}  // namespace shop
