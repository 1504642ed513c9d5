// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One result page asked of the browser: handed from the thread that needs it to the
// user-interface thread, which loads it and hands the answer back.

#include <QByteArray>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "web/page_fetch.h"

namespace shop {

class BrowserLoad {
 public:
  BrowserLoad(QUrl address, QByteArray referer)
      : address_(std::move(address)), referer_(std::move(referer)) {}

  const QUrl& address() const { return address_; }
  const QByteArray& referer() const { return referer_; }

  // The first answer counts; later ones are dropped.
  void finish(FetchedPage page);
  bool finished() const;
  // The answer once there is one, or nothing fetched when `bound` passes first.
  FetchedPage wait(std::chrono::milliseconds bound);

 private:
  const QUrl address_;
  const QByteArray referer_;
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  bool finished_ = false;
  FetchedPage page_;
};

}  // namespace shop
