// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HTTP servers standing in for the group robots and a webhook, on 127.0.0.1. Each
// path answers in its own way:
//   /dingtalk, /wecom    200 {"errcode":0,"errmsg":"ok"}
//   /hook                200 without a body
//   /refuse              200 {"errcode":310000,"errmsg":"sign not match"}
//   /fail                500
//   /slow                200 {"errcode":0,"errmsg":"ok"} after a second
//   /silent              nothing until the server goes away (its posts are recorded
//                        at once, their bodies only then)

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "support/core/local_server.h"

namespace shop::test_support {

class FakeRobots {
 public:
  FakeRobots();
  ~FakeRobots();

  // "http://127.0.0.1:<port>" followed by the path.
  std::string url(std::string_view path) const { return server_.url(path); }
  // The posts received on a path, in order.
  std::vector<RecordedRequest> posts_to(std::string_view path) const;
  std::size_t post_count() const;

 private:
  LocalServer server_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
};

}  // namespace shop::test_support
