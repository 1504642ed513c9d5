// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fake of today's marketplace on 127.0.0.1: its search page is an HTML shell whose
// script asks a JSON endpoint for the listings and renders them into the page. The
// endpoint answers with listings only to a logged-in client (a cookie that the
// login page sets); others get a login wall. A plain GET of the search page never
// sees a listing.
//
// Further pages for the browser's bad cases: /away (a script leaves the page),
// /popup (a script opens a window), /wall (never renders a listing), /late (renders
// one after 300 ms), /big (2 MiB of text), /missing (HTTP 404).

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/core/local_server.h"

namespace shop::test_support {

class ScriptedMarketplace {
 public:
  // The cookie the login page sets and the endpoint asks for.
  static constexpr const char* kSessionCookie = "session=ok";

  ScriptedMarketplace();
  ~ScriptedMarketplace();

  // The item ids the result page at this item offset lists, for any keyword.
  void set_listings(int offset, std::vector<std::string> ids);
  // The JSON endpoint answers after this long.
  void set_answer_delay(std::chrono::milliseconds delay) { delay_ = delay; }

  std::string url(const std::string& path) const { return server_.url(path); }
  std::string login_page() const { return server_.url("/login"); }
  // Writes "店长设置.ini" into `directory`: Taobao's search address pieces pointing
  // here, the login page, the rules that read the rendered listings and know the
  // login wall, and
  // `request_lines` (GBK lines ending in CR LF) in [请求].
  void write_settings(const std::filesystem::path& directory,
                      const std::string& request_lines) const;

  // How many answers of the JSON endpoint carried listings.
  int listing_answers() const { return listing_answers_; }
  int search_pages_served() const { return search_pages_; }

 private:
  LocalServer server_;
  mutable std::mutex mutex_;
  std::map<int, std::vector<std::string>> listings_;
  std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds(0)};
  std::atomic<int> listing_answers_{0};
  std::atomic<int> search_pages_{0};
};

}  // namespace shop::test_support
