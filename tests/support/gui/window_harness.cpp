// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gui/window_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "app/process_exit.h"

namespace shop::testing {

// Keeps the test process alive when the window asks to end it: the exit codes it requests are
// recorded instead. The state and window are created and destroyed as a pair. wait_until polls a
// condition while handling events.
WindowHarness::WindowHarness() {
  set_process_ender([this](int code) { exit_requests_.push_back(code); });
}

WindowHarness::~WindowHarness() {
  stop();
  // stop runs first, so an exit requested while the window closes is still recorded.
  set_process_ender({});
}

void WindowHarness::start() {
  state_ = std::make_unique<AppState>();
  window_ = std::make_unique<MainWindow>(*state_);
}

void WindowHarness::restart() {
  stop();
  start();
}

void WindowHarness::stop() {
  // The window goes first, because it was built on a reference to *state_.
  window_.reset();
  state_.reset();
}

bool wait_until(const std::function<bool()>& condition, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeout_ms) {
      return false;
    }
    // Handles events for up to 5 ms, then sleeps 1 ms before checking the condition again.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace shop::testing
