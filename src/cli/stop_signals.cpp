// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace shop {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr char kShutDown = 0;  // written by the destructor: the watcher ends

std::atomic<int> first_signal{0};
std::atomic<int> wake_descriptor{-1};
struct sigaction former[std::size(kSignals)];

// Only async-signal-safe work: remember the signal and wake the watcher.
void on_signal(int signal) {
  int expected = 0;
  first_signal.compare_exchange_strong(expected, signal);
  const char byte = static_cast<char>(signal);
  const int descriptor = wake_descriptor.load();
  if (descriptor >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(descriptor, &byte, 1);
  }
}

}  // namespace

StopSignals::StopSignals(std::function<void()> on_stop) : on_stop_(std::move(on_stop)) {
  first_signal = 0;
  if (::pipe2(pipe_, O_CLOEXEC) != 0) {
    return;  // the signals then end the process as they always would
  }
  wake_descriptor = pipe_[1];
  watcher_ = std::thread([this] { watch(pipe_[0]); });
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // The handler is used once: a second Ctrl-C ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &action, &former[i]);
  }
}

StopSignals::~StopSignals() {
  if (!watcher_.joinable()) {
    return;
  }
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &former[i], nullptr);
  }
  wake_descriptor = -1;
  [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &kShutDown, 1);
  watcher_.join();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void StopSignals::watch(int read_end) {
  bool stopped = false;
  for (;;) {
    char byte = kShutDown;
    const ssize_t count = ::read(read_end, &byte, 1);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0 || byte == kShutDown) {
      return;
    }
    if (!stopped && on_stop_) {
      stopped = true;
      on_stop_();
    }
  }
}

int StopSignals::received() const {
  return first_signal.load();
}

int StopSignals::exit_code(int signal) {
  switch (signal) {
    case SIGINT:
      return 130;
    case SIGTERM:
    case SIGHUP:
      return 143;
    default:
      return 0;
  }
}

}  // namespace shop
