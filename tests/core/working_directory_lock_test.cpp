// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/working_directory_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "support/core/temp_dir.h"

namespace shop {
namespace {

using Attempt = WorkingDirectoryLock::Attempt;
using namespace std::chrono_literals;

// Holders in one process exclude each other as two processes do; giving the lock
// back lets the other in; the directory stays empty throughout.
TEST(WorkingDirectoryLock, OneHolderAtATimeAndNoFileInTheDirectory) {
  testing::TempDir directory;
  WorkingDirectoryLock window(directory.path());
  WorkingDirectoryLock run(directory.path());
  EXPECT_EQ(window.try_lock(), Attempt::taken);
  EXPECT_EQ(window.try_lock(), Attempt::taken) << "taking it again is harmless";
  EXPECT_EQ(run.try_lock(), Attempt::busy);
  EXPECT_TRUE(run.held_elsewhere());
  EXPECT_FALSE(window.held_elsewhere());
  window.unlock();
  EXPECT_FALSE(run.held_elsewhere());
  EXPECT_FALSE(run.is_locked()) << "looking gives the lock back";
  EXPECT_EQ(run.wait_for(1s), Attempt::taken);
  EXPECT_EQ(window.try_lock(), Attempt::busy);
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

// A holder that is stopped (SIGSTOP) keeps the lock: a wait ends at its bound, or
// sooner when told to give up. The lock is free the moment the holder dies, without
// anyone cleaning up after it.
TEST(WorkingDirectoryLock, AStoppedHolderIsWaitedForUpToTheBoundAndADeadOneIsNot) {
  testing::TempDir directory;
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    WorkingDirectoryLock lock(directory.path());
    if (lock.try_lock() == Attempt::taken) {
      ::raise(SIGSTOP);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
  ASSERT_TRUE(WIFSTOPPED(status));

  WorkingDirectoryLock lock(directory.path());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(lock.wait_for(300ms), Attempt::busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  int looks = 0;
  EXPECT_EQ(lock.wait_for(
                1h, [&] { return ++looks == 2; }, 1ms),
            Attempt::busy);

  ::kill(holder, SIGKILL);
  ::waitpid(holder, &status, 0);
  EXPECT_EQ(lock.try_lock(), Attempt::taken);
}

// What cannot be locked is said, and never waited for.
TEST(WorkingDirectoryLock, ADirectoryThatCannotBeLockedIsReported) {
  testing::TempDir directory;
  testing::write_file(directory.file("plain"), "x");
  for (const std::filesystem::path& path : {directory.file("plain"), directory.file("missing")}) {
    WorkingDirectoryLock lock(path);
    EXPECT_EQ(lock.wait_for(1h), Attempt::unsupported);
    EXPECT_FALSE(lock.problem().empty());
    EXPECT_FALSE(lock.held_elsewhere());
  }
}

}  // namespace
}  // namespace shop
