// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/scripted_marketplace.h"

#include <thread>

#include "support/core/temp_dir.h"

namespace shop::test_support {
namespace {

// The script forwards the page's own query string to /api/items and sends cookies, so the login
// cookie decides the answer. A login answer only fills #state with its text. Otherwise each id
// becomes an li with data-nid, which the list rule written by write_settings matches, and #state
// becomes "done".
const char* const kSearchShell = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>search</title></head><body>
<ol id="results"></ol><p id="state">loading</p>
<script>
fetch('/api/items' + location.search, {credentials: 'same-origin'})
  .then(answer => answer.json())
  .then(answer => {
    const state = document.getElementById('state');
    if (answer.login) { state.textContent = answer.login; return; }
    const list = document.getElementById('results');
    for (const id of answer.items) {
      const item = document.createElement('li');
      item.setAttribute('data-nid', id);
      item.textContent = 'item ' + id;
      list.appendChild(item);
    }
    state.textContent = 'done';
  });
</script></body></html>)html";

// Keeps an empty results list, then navigates away 50 ms after loading.
const char* const kLeavingPage =
    "<html><body><ol id=\"results\"></ol>"
    "<script>setTimeout(() => { location.href = '/elsewhere'; }, 50);</script></body></html>";
const char* const kPopupPage =
    "<html><body><script>setTimeout(() => { window.open('/elsewhere'); }, 50);</script>"
    "</body></html>";
// Its text contains "please log in", the marker that write_settings gives for the login wall.
const char* const kWallPage = "<html><body><p>please log in first</p></body></html>";
// The list is empty at load and gains one item, id 7, 300 ms later.
const char* const kLatePage =
    "<html><body><ol id=\"results\"></ol><script>setTimeout(() => {"
    " document.getElementById('results').innerHTML = '<li data-nid=\"7\">7</li>'; }, 300);"
    "</script></body></html>";

// Joins the ids as quoted strings. For example, {"3","8"} gives {"items":["3","8"]}, and an empty
// list gives {"items":[]}.
std::string json_items(const std::vector<std::string>& ids) {
  std::string json = "{\"items\":[";
  for (size_t i = 0; i < ids.size(); ++i) {
    json += (i > 0 ? ",\"" : "\"") + ids[i] + "\"";
  }
  return json + "]}";
}

void serve_html(httplib::Response& response, const std::string& body) {
  response.set_content(body, "text/html; charset=utf-8");
}

}  // namespace

ScriptedMarketplace::ScriptedMarketplace() {
  httplib::Server& server = server_.server();
  // Counts every GET of the search shell, whatever the query.
  server.Get("/s", [this](const httplib::Request&, httplib::Response& response) {
    ++search_pages_;
    serve_html(response, kSearchShell);
  });
  server.Get("/api/items", [this](const httplib::Request& request, httplib::Response& response) {
    // The delay applies to every answer, including login walls.
    std::this_thread::sleep_for(delay_.load());
    // Looks for "session=ok" anywhere in the Cookie header.
    if (request.get_header_value("Cookie").find(kSessionCookie) == std::string::npos) {
      response.set_content("{\"login\":\"please log in first\"}", "application/json");
      return;
    }
    // A missing `s` gives offset 0. atoi also gives 0 for text that is not a number, so "?s=abc"
    // reads the listings of offset 0.
    const int offset = request.has_param("s") ? std::atoi(request.get_param_value("s").c_str()) : 0;
    std::vector<std::string> ids;
    {
      std::lock_guard lock(mutex_);
      // An offset with no listings set is answered with an empty items list.
      if (const auto found = listings_.find(offset); found != listings_.end()) {
        ids = found->second;
      }
    }
    // Counts every answer to a logged-in client, including those with no ids.
    ++listing_answers_;
    response.set_content(json_items(ids), "application/json");
  });
  server.Get("/login", [](const httplib::Request&, httplib::Response& response) {
    // The cookie value comes from kSessionCookie, so the endpoint's check and the login page
    // agree.
    response.set_header("Set-Cookie", std::string(kSessionCookie) + "; Path=/; HttpOnly");
    serve_html(response, "<html><body><p>welcome back</p></body></html>");
  });
  server.Get("/away", [](const httplib::Request&, httplib::Response& response) {
    serve_html(response, kLeavingPage);
  });
  server.Get("/popup", [](const httplib::Request&, httplib::Response& response) {
    serve_html(response, kPopupPage);
  });
  server.Get("/wall", [](const httplib::Request&, httplib::Response& response) {
    serve_html(response, kWallPage);
  });
  server.Get("/late", [](const httplib::Request&, httplib::Response& response) {
    serve_html(response, kLatePage);
  });
  server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
    // 2u << 20 is 2,097,152 'x' characters, that is 2 MiB, inside one paragraph.
    serve_html(response, "<html><body><p>" + std::string(2u << 20, 'x') + "</p></body></html>");
  });
  server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    serve_html(response, "<html><body>not here</body></html>");
  });
  // Every route is registered before start(), so no request can reach the server before its
  // handlers exist.
  server_.start();
}

ScriptedMarketplace::~ScriptedMarketplace() {
  server_.stop();
}

void ScriptedMarketplace::set_listings(int offset, std::vector<std::string> ids) {
  std::lock_guard lock(mutex_);
  listings_[offset] = std::move(ids);
}

void ScriptedMarketplace::write_settings(const std::filesystem::path& directory,
                                         const std::string& request_lines) const {
  using testing::gbk;
  // Only the literal section heads and keys go through gbk; the server URLs are ASCII.
  // `request_lines` is appended unchanged, so the caller must pass GBK. The `s=` piece names the
  // parameter that the shell forwards to /api/items as the item offset.
  const std::string ini = gbk("[搜索地址]\r\n") + "3=" + server_.url("/s?q=") + "\r\n4=&s=\r\n" +
                          gbk("[站点]\r\n淘宝登录页=") + login_page() + "\r\n" +
                          gbk("[规则]\r\n淘宝结果开始=<ol id=\"results\">\r\n") +
                          gbk("淘宝结果结束=</ol>\r\n淘宝列表=data-nid=\"([0-9]+)\"\r\n") +
                          gbk("淘宝拦截标记=please log in\r\n") + gbk("[请求]\r\n") + request_lines;
  // The file name is not passed through gbk; only the contents are.
  testing::write_file(directory / "店长设置.ini", ini);
}

}  // namespace shop::test_support
