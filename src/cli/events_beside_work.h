// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that must not block this thread's events: the browser engine lives on the
// main thread and answers the page requests of a run only while its events are
// handled.

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

namespace shop {

// Runs `work` on a thread of its own, handles this thread's events until it has
// ended, and returns what it returned (or throws what it threw).
template <class Work>
auto run_beside_events(Work work) -> decltype(work()) {
  std::optional<decltype(work())> result;
  std::exception_ptr failure;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    try {
      result.emplace(work());
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    // Wakes the loop below, which may be waiting for an event.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  });
  while (!done) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  worker.join();
  if (failure) {
    std::rethrow_exception(failure);
  }
  return std::move(*result);
}

}  // namespace shop
