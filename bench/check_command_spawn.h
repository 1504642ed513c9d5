// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `shopkeeper check MARKETPLACE --pages N --dir DIR` started as a user would start it,
// its standard output thrown away.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace shop::bench {

// The process id, or -1 when it did not start.
inline pid_t start_check_command(const char* marketplace, int pages, const std::string& directory) {
  const std::string page_text = std::to_string(pages);
  const char* arguments[] = {SHOP_EXECUTABLE,   "check", marketplace,       "--pages",
                             page_text.c_str(), "--dir", directory.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, SHOP_EXECUTABLE, &actions, nullptr,
                                  const_cast<char* const*>(arguments), environ);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// The exit code of the process, -1 when it did not end normally.
inline int exit_code_of(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace shop::bench
