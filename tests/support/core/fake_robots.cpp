// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/fake_robots.h"

#include <chrono>

namespace shop::test_support {
namespace {

constexpr char kTaken[] = R"({"errcode":0,"errmsg":"ok"})";

}  // namespace

FakeRobots::FakeRobots() {
  httplib::Server& server = server_.server();
  const auto answer = [this](std::string body, int status = 200) {
    return [this, body, status](const httplib::Request& request, httplib::Response& response) {
      record(request);
      response.status = status;
      response.set_content(body, "application/json");
    };
  };
  server.Post("/dingtalk", answer(kTaken));
  server.Post("/wecom", answer(kTaken));
  server.Post("/hook", answer(""));
  server.Post("/refuse", answer(R"({"errcode":310000,"errmsg":"sign not match"})"));
  server.Post("/fail", answer("", 500));
  server.Post("/silent", [this](const httplib::Request& request, httplib::Response& response) {
    record(request);
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, std::chrono::seconds(60), [this] { return stopping_; });
    response.set_content(kTaken, "application/json");
  });
  server_.start();
}

FakeRobots::~FakeRobots() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
  server_.stop();
}

void FakeRobots::record(const httplib::Request& request) {
  std::lock_guard lock(mutex_);
  posts_.push_back({request.method, request.target, request.path, request.body, request.headers});
}

std::vector<RecordedRequest> FakeRobots::posts_to(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> posts;
  for (const RecordedRequest& post : posts_) {
    if (post.path == path) {
      posts.push_back(post);
    }
  }
  return posts;
}

std::size_t FakeRobots::post_count() const {
  std::lock_guard lock(mutex_);
  return posts_.size();
}

}  // namespace shop::test_support
