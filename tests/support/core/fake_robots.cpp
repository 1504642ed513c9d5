// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/fake_robots.h"

#include <chrono>
#include <thread>

namespace shop::test_support {
namespace {

// The body of an accepted post, which /dingtalk, /wecom, /slow and /silent all send.
constexpr char kTaken[] = R"({"errcode":0,"errmsg":"ok"})";

}  // namespace

FakeRobots::FakeRobots() {
  httplib::Server& server = server_.server();
  // Builds a handler that ignores the request and replies with a fixed status and JSON body. The
  // lambda captures body and status by value, so each route keeps its own copy.
  const auto answer = [](std::string body, int status = 200) {
    return [body, status](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, "application/json");
    };
  };
  server.Post("/dingtalk", answer(kTaken));
  server.Post("/wecom", answer(kTaken));
  server.Post("/hook", answer(""));
  server.Post("/refuse", answer(R"({"errcode":310000,"errmsg":"sign not match"})"));
  server.Post("/fail", answer("", 500));
  server.Post("/slow", [](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    response.set_content(kTaken, "application/json");
  });
  // Holds its answer until the destructor sets stopping_ or 60 seconds pass. The wait releases
  // mutex_ meanwhile, so several /silent posts can be held at once.
  server.Post("/silent", [this](const httplib::Request&, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, std::chrono::seconds(60), [this] { return stopping_; });
    response.set_content(kTaken, "application/json");
  });
  server_.start();
}

FakeRobots::~FakeRobots() {
  {
    // stopping_ changes under the mutex before notify_all, so a handler between checking the flag
    // and waiting cannot miss the wake-up; held posts are released before the server stops.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
  server_.stop();
}

std::vector<RecordedRequest> FakeRobots::posts_to(std::string_view path) const {
  std::vector<RecordedRequest> posts;
  // requests() returns a copy, so its records can be moved out; the exact path match keeps arrival
  // order.
  for (RecordedRequest& post : server_.requests()) {
    if (post.path == path) {
      posts.push_back(std::move(post));
    }
  }
  return posts;
}

std::size_t FakeRobots::post_count() const {
  // Counts posts to all paths together, not to one path.
  return server_.request_count();
}

}  // namespace shop::test_support
