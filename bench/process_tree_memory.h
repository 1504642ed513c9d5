// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory of a process and every process below it (a browser engine's renderer
// and helper processes), sampled while it runs: the peak of the summed proportional
// set sizes, so that pages shared between the processes count once.

#include <dirent.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace shop::bench {

// Sampling starts in the constructor on a thread of its own, every 20 ms, until stop. Only that
// thread writes the peak.
class ProcessTreeMemory {
 public:
  // The thread starts inside the initialiser list. sampler_ is declared after root_, stopping_ and
  // peak_kib_, so those are set up before the thread reads them.
  explicit ProcessTreeMemory(pid_t root)
      : root_(root), sampler_([this] { sample_until_stopped(); }) {}
  ~ProcessTreeMemory() { stop(); }
  ProcessTreeMemory(const ProcessTreeMemory&) = delete;
  ProcessTreeMemory& operator=(const ProcessTreeMemory&) = delete;

  // The destructor calls stop again. The joinable check makes that second call do nothing.
  void stop() {
    stopping_ = true;
    if (sampler_.joinable()) {
      sampler_.join();
    }
  }
  // The peak is atomic, so it can be read while sampling goes on. After stop it is final.
  long long peak_kib() const { return peak_kib_; }

 private:
  void sample_until_stopped() {
    while (!stopping_) {
      const long long now = tree_kib();
      // The read, compare and store are not one atomic step, but the sampler thread is the only
      // writer.
      if (now > peak_kib_) {
        peak_kib_ = now;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Every process's parent, from /proc/<pid>/stat.
  static std::map<pid_t, pid_t> parents() {
    std::map<pid_t, pid_t> parent_of;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
      return parent_of;
    }
    while (const dirent* entry = ::readdir(proc)) {
      // Names that are not numbers, such as self, give 0 from atoi and are skipped.
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) {
        continue;
      }
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(stat, line);
      // The command name sits in parentheses and may itself contain ')' or spaces. The last ')' is
      // the end of the name.
      const size_t name_end = line.rfind(')');
      if (name_end == std::string::npos) {
        continue;
      }
      // Skipping ") " leaves "state parent ...", so the second field read is the parent's pid.
      std::istringstream fields(line.substr(name_end + 2));
      char state = 0;
      pid_t parent = 0;
      fields >> state >> parent;
      parent_of[pid] = parent;
    }
    ::closedir(proc);
    return parent_of;
  }

  // Returns the Pss value in kB. If the file cannot be read, for example because the process has
  // exited, no key is found and the result is 0.
  static long long pss_kib(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long long value = 0;
    while (rollup >> key) {
      if (key == "Pss:") {
        rollup >> value;
        return value;
      }
      // Skips the rest of the line, up to 1,024 characters, so only the first word of each line is
      // compared.
      rollup.ignore(1 << 10, '\n');
    }
    return 0;
  }

  long long tree_kib() const {
    const std::map<pid_t, pid_t> parent_of = parents();
    std::set<pid_t> tree{root_};
    // Passes repeat until one adds nothing, because the map is ordered by pid and a child may come
    // before its parent joins. Example: root 10, child 12, grandchild 11. Pass 1 adds 12 but
    // passes 11 by, pass 2 adds 11, and pass 3 adds nothing.
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& [pid, parent] : parent_of) {
        if (tree.count(parent) != 0 && tree.insert(pid).second) {
          grew = true;
        }
      }
    }
    long long total = 0;
    for (const pid_t pid : tree) {
      // A process that exits between the listing and this read adds 0.
      total += pss_kib(pid);
    }
    return total;
  }

  const pid_t root_;
  std::atomic<bool> stopping_{false};
  std::atomic<long long> peak_kib_{0};
  std::thread sampler_;
};

}  // namespace shop::bench
