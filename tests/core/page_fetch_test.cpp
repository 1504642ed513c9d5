// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/page_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/core/local_server.h"
#include "support/core/no_proxy_environment.h"
#include "support/core/self_signed_certificate.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using test_support::LocalServer;
using test_support::RawHttpServer;

// Proxy variables of the machine running the tests must not send the loopback
// requests elsewhere.
const auto* const kNoProxy = ::testing::AddGlobalTestEnvironment(new testing::NoProxyEnvironment);

// Quick failures: one extra read of an empty body, no pause.
FetchTuning quick() {
  FetchTuning tuning;
  // With a zero pause, rereading an empty body adds no delay to the failing cases.
  // PausesAfterEachEmptyRead uses the default tuning so that it can observe the pause.
  tuning.poll_pause = std::chrono::milliseconds(0);
  return tuning;
}

PageRequest get(const std::string& address) {
  PageRequest request;
  request.address = address;
  // A poll_count of 1 reads an empty body twice in all. In RereadsAnEmptyBodyUpToTheLimit, a count
  // of 3 gives 4 reads.
  request.poll_count = 1;
  return request;
}

// The header lines of a raw request, request line first.
std::vector<std::string> head_lines(const std::string& raw) {
  std::vector<std::string> lines;
  const size_t head_end = raw.find("\r\n\r\n");
  // The loop stops at the first CRLF CRLF, so body bytes never become lines. Each pass takes the
  // text up to the next CRLF and then skips its two bytes. For "GET / HTTP/1.1\r\nA: b\r\n\r\nx"
  // it yields the request line and "A: b", then stops at the blank line.
  for (size_t from = 0; from < head_end;) {
    const size_t end = raw.find("\r\n", from);
    lines.push_back(raw.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

TEST(FetchPage, SendsMethodHeadersInOrderAndBody) {
  // Each case fixes the request fields and what the raw bytes must show: the exact request line,
  // and header lines that must appear in this relative order, with other headers allowed between
  // them.
  struct Case {
    const char* what;
    Text method, cookie, referer, body;
    std::string request_line;
    std::vector<std::string> headers;  // in the order they must arrive
  };
  // An empty method is sent as GET, and an empty referer still produces a bare "Referer:" line.
  // The query keeps its percent escapes unchanged in the request line.
  const std::vector<Case> cases = {
      {"all empty",
       "",
       "",
       "",
       "",
       "GET /page?q=%C1%AC HTTP/1.1",
       {"Referer:", "Accept-Language: zh-cn", "Content-Type: application/x-www-form-urlencoded"}},
      {"post with cookie",
       "POST",
       "sid=1; k=v",
       "http://shop.example/",
       "a=1&b=%C1%AC",
       "POST /page?q=%C1%AC HTTP/1.1",
       {"Referer: http://shop.example/", "Accept-Language: zh-cn",
        "Content-Type: application/x-www-form-urlencoded"}},
      {"other method", "PUT", "", "", "x", "PUT /page?q=%C1%AC HTTP/1.1", {"Referer:"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh raw server, so requests() holds only this case's bytes exactly as
    // they arrived, header order included.
    RawHttpServer server;
    PageRequest request = get(server.url("/page?q=%C1%AC"));
    request.method = c.method;
    request.cookie = c.cookie;
    request.referer = c.referer;
    request.body = c.body;
    EXPECT_EQ(fetch_page(request, quick()), "ok") << c.what;

    const std::vector<std::string> raw = server.requests();
    ASSERT_EQ(raw.size(), 1u) << c.what;
    const std::vector<std::string> lines = head_lines(raw[0]);
    EXPECT_EQ(lines.at(0), c.request_line) << c.what;
    // The check starts at 0, the index of the request line. Each listed header must then sit
    // strictly after the one before it. std::find takes the first equal line, so a later duplicate
    // plays no part in the order.
    size_t previous = 0;
    for (const std::string& header : c.headers) {
      const auto found = std::find(lines.begin(), lines.end(), header);
      ASSERT_NE(found, lines.end()) << c.what << ": " << header;
      EXPECT_GT(size_t(found - lines.begin()), previous) << c.what << ": " << header;
      previous = found - lines.begin();
    }
    // rfind from position 0 acts as a prefix test. There must be exactly one Cookie line when a
    // cookie is set and none otherwise, so an empty cookie never sends an empty Cookie header.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("Cookie", 0) == 0; }),
              c.cookie.empty() ? 0 : 1)
        << c.what;
    if (!c.cookie.empty()) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), "Cookie: " + c.cookie), lines.end())
          << c.what;
    }
    // Everything after the blank line is the body. It must arrive byte for byte: the percent
    // escapes stay as written, and the body is empty when none was set.
    EXPECT_EQ(raw[0].substr(raw[0].find("\r\n\r\n") + 4), c.body) << c.what;
  }
}

TEST(FetchPage, HeaderTextWithLineBreakIsNotSent) {
  RawHttpServer server;
  // A table of member pointers lets one loop put each of the three line-break forms into every
  // header-bearing field in turn, including the method.
  const struct {
    const char* name;
    Text PageRequest::*field;
  } fields[] = {{"cookie", &PageRequest::cookie},
                {"referer", &PageRequest::referer},
                {"method", &PageRequest::method},
                {"user agent", &PageRequest::user_agent}};
  for (const auto& field : fields) {
    for (const Text evil : {"x\r\nX-Injected: 1", "x\nX-Injected: 1", "x\rX-Injected: 1"}) {
      PageRequest request = get(server.url("/"));
      // This parses as request.*(field.field), because member access binds tighter than .*, so it
      // assigns the selected field of this request.
      request.*field.field = evil;
      EXPECT_EQ(fetch_page(request, quick()), "") << field.name;
    }
  }
  // For every field and every form, including a bare CR or a bare LF, fetch_page returned empty
  // and no request reached the server.
  EXPECT_TRUE(server.requests().empty());
}

TEST(FetchPage, ReturnsRawBodyOrNothing) {
  LocalServer local;
  httplib::Server& server = local.server();
  // The length argument keeps the bytes after the NUL, which the C-string constructor would stop
  // at.
  const std::string zero_body("ab\0cd", 5);
  server.Get("/zero", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(zero_body, "text/plain");
  });
  server.Get("/final", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("final", "text/plain");
  });
  server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("not here", "text/html");
  });
  server.Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/final");
  });
  server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
    // A redirect to a file URL must yield an empty body, just like the endless /loop redirect
    // below.
    response.set_redirect("file:///etc/hostname");
  });
  server.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/loop");
  });
  server.Get(R"(/size/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "text/plain");
  });
  // These are the same x bodies, sent chunked with no length declared in advance. This shows the
  // 1000-byte cap holds in that case too.
  server.Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    const std::string body(std::stoul(request.matches[1]), 'x');
    response.set_chunked_content_provider("text/plain", [body](size_t, httplib::DataSink& sink) {
      sink.write(body.data(), body.size());
      sink.done();
      return true;
    });
  });
  local.start();

  FetchTuning tuning = quick();
  // At 1000, a 1000-byte body comes back whole, while a 1001-byte one gives an empty string rather
  // than a truncated body.
  tuning.max_body_bytes = 1000;
  // A 404 still returns its body, and a redirect is followed to the final body. Failures give an
  // empty string, not partial content.
  const struct {
    const char* path;
    std::string body;
  } cases[] = {
      {"/zero", zero_body},   {"/missing", "not here"},
      {"/redirect", "final"}, {"/to-file", ""},
      {"/loop", ""},          {"/size/1000", std::string(1000, 'x')},
      {"/size/1001", ""},     {"/chunked/1000", std::string(1000, 'x')},
      {"/chunked/1001", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fetch_page(get(local.url(c.path)), tuning), c.body) << c.path;
  }
  // The raw body keeps all five bytes, while body_to_text yields only the two before the NUL.
  EXPECT_EQ(body_to_text(fetch_page(get(local.url("/zero")), tuning)), "ab");
  const auto requests = local.requests();
  // The first request and ten redirections, then the client gives up.
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const auto& request) { return request.path == "/loop"; }),
            11);
}

TEST(FetchPage, RereadsAnEmptyBodyUpToTheLimit) {
  LocalServer local;
  local.server().Get("/empty", [](const httplib::Request&, httplib::Response&) {});
  local.server().Get("/full", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("x", "text/plain");
  });
  local.start();
  // No server listens on this port, so the fetch fails to connect.
  const int refused_port = test_support::unused_local_port();

  // The reads field counts on_body_read calls. A poll_count of n gives n+1 reads of an empty body;
  // 0 gives 10001; a negative count gives one read; a non-empty body stops after the first read. A
  // refused connection with count 2 still counts 3 reads.
  const struct {
    std::string address;
    int poll_count;
    int reads;
  } cases[] = {
      {local.url("/empty"), 3, 4},
      {local.url("/empty"), 0, 10001},
      {local.url("/empty"), -1, 1},
      {local.url("/full"), 3, 1},
      {"http://127.0.0.1:" + std::to_string(refused_port) + "/", 2, 3},
  };
  for (const auto& c : cases) {
    int reads = 0;
    FetchTuning tuning = quick();
    tuning.on_body_read = [&reads] { ++reads; };
    PageRequest request = get(c.address);
    request.poll_count = c.poll_count;
    const std::string body = fetch_page(request, tuning);
    EXPECT_EQ(reads, c.reads) << c.address << " poll " << c.poll_count;
    // Only /full yields a body. The empty route and the refused port must both return an empty
    // string.
    EXPECT_EQ(body.empty(), c.address.find("/full") == std::string::npos) << c.address;
  }
  // Reading the body again never sends the request again.
  EXPECT_EQ(local.request_count(), 4u);
}

TEST(FetchPage, PausesAfterEachEmptyRead) {
  LocalServer local;
  local.server().Get("/empty", [](const httplib::Request&, httplib::Response&) {});
  local.start();
  std::vector<std::chrono::steady_clock::time_point> reads;
  // The default tuning, unlike quick(), keeps a nonzero poll_pause between empty reads.
  FetchTuning tuning;
  tuning.on_body_read = [&reads] { reads.push_back(std::chrono::steady_clock::now()); };
  PageRequest request = get(local.url("/empty"));
  request.poll_count = 5;
  fetch_page(request, tuning);
  // A poll_count of 5 gives six reads. Every gap between consecutive reads must exceed one
  // millisecond.
  ASSERT_EQ(reads.size(), 6u);
  for (size_t i = 1; i < reads.size(); ++i) {
    EXPECT_GT(reads[i] - reads[i - 1], std::chrono::milliseconds(1)) << "read " << i;
  }
}

TEST(FetchPage, GoesThroughTheNamedProxyOnly) {
  LocalServer proxy;
  proxy.server().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("via proxy", "text/plain");
  });
  proxy.start();

  // The proxy receives the request for shop.example with the full URL as its target, so the client
  // never looks up that name.
  PageRequest request = get("http://shop.example/item?id=7");
  request.proxy_host = "127.0.0.1";
  request.proxy_port = proxy.port();
  request.proxy_user = "u";
  // This password contains a colon. The Proxy-Authorization value checked below is the Basic form
  // of the user, a colon and this password.
  request.proxy_password = "p:w";
  EXPECT_EQ(fetch_page(request, quick()), "via proxy");

  request.proxy_user = "";  // a password alone sends no credentials
  EXPECT_EQ(fetch_page(request, quick()), "via proxy");

  // This request goes straight to the proxy's own server, which answers every path with the same
  // body.
  PageRequest direct = get(proxy.url("/direct"));
  direct.proxy_user = "u";  // credentials without a proxy host configure nothing
  direct.proxy_password = "p";
  EXPECT_EQ(fetch_page(direct, quick()), "via proxy");

  // Requests through the proxy carry the absolute URL as their target. The direct one carries only
  // its path.
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "http://shop.example/item?id=7");
  EXPECT_EQ(requests[0].header("Proxy-Authorization"), "Basic dTpwOnc=");
  EXPECT_EQ(requests[1].target, "http://shop.example/item?id=7");
  EXPECT_FALSE(requests[1].has_header("Proxy-Authorization"));
  EXPECT_EQ(requests[2].target, "/direct");
  EXPECT_FALSE(requests[2].has_header("Proxy-Authorization"));
}

TEST(FetchPage, UsesTheEnvironmentProxyWithoutAProxyHost) {
  LocalServer proxy;
  proxy.server().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("via proxy", "text/plain");
  });
  proxy.start();
  ::setenv("http_proxy", proxy.url("").c_str(), 1);
  // With no proxy_host set, the http_proxy variable routes the fetch. The variable is removed
  // right after, so it affects only this fetch.
  const std::string body = fetch_page(get("http://shop.example/env"), quick());
  ::unsetenv("http_proxy");
  EXPECT_EQ(body, "via proxy");
  ASSERT_EQ(proxy.request_count(), 1u);
  EXPECT_EQ(proxy.requests()[0].target, "http://shop.example/env");
}

// A port of 0 is written as 80. Any other port is kept as given.
TEST(ProxyText, PortZeroMeans80) {
  EXPECT_EQ(proxy_text("10.0.0.1", 0), "10.0.0.1:80");
  EXPECT_EQ(proxy_text("proxy.example", 8080), "proxy.example:8080");
}

TEST(FetchPage, AbandonsAStallingServer) {
  // A single promise releases both stalled handlers together. The shared future lets each handler
  // wait on it.
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<int> finished{0};
  {
    // The server lives only inside this block. finished is read as 2 after the block ends, once
    // the released handlers have run.
    LocalServer local;
    local.server().Get("/silent", [&](const httplib::Request&, httplib::Response& response) {
      // The handler holds its answer for up to 20 seconds, far beyond the 300 ms timeout below.
      released.wait_for(std::chrono::seconds(20));
      response.set_content("late", "text/plain");
      ++finished;
    });
    local.server().Get("/trickle", [&](const httplib::Request&, httplib::Response& response) {
      // The provider declares 1000 bytes but sends only the first 10 before stalling, so the fetch
      // stalls in the middle of the body rather than while waiting for headers.
      response.set_content_provider(1000, "text/plain",
                                    [&](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset == 0) {
                                        return sink.write("0123456789", 10);
                                      }
                                      released.wait_for(std::chrono::seconds(20));
                                      ++finished;
                                      // Returning false ends the provider without sending the
                                      // remaining 990 bytes.
                                      return false;
                                    });
    });
    local.start();

    FetchTuning tuning = quick();
    // The 300 ms total_timeout must cut short both the wait for headers and the stalled body read.
    tuning.total_timeout = std::chrono::milliseconds(300);
    for (const char* path : {"/silent", "/trickle"}) {
      EXPECT_EQ(fetch_page(get(local.url(path)), tuning), "") << path;
    }
    // Both answers were still held back when the fetches gave up.
    EXPECT_EQ(finished.load(), 0);
    // The handlers are released only after both fetches have returned empty, so neither handler
    // had finished by then.
    release.set_value();
  }
  EXPECT_EQ(finished.load(), 2);
}

TEST(FetchPage, ManyThreadsGetTheirOwnBodies) {
  LocalServer local(32);
  local.server().Get(
      R"(/page/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        // A 5000-byte run followed by the page number makes each body long and unique to its
        // request.
        response.set_content(std::string(5000, 'a') + request.matches[1].str(), "text/plain");
      });
  local.start();

  constexpr int kThreads = 16;
  // Each thread writes only to its own vector, so collecting the results needs no lock.
  std::vector<std::string> bodies[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        // This fetch uses fetch_page's default tuning, since no second argument is given.
        bodies[t].push_back(fetch_page(get(local.url("/page/" + std::to_string(t * 10 + i)))));
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(bodies[t][i], std::string(5000, 'a') + std::to_string(t * 10 + i));
    }
  }
}

// Rows of a run: each row's pages fetched by threads of their own, as the worker
// pool starts fresh threads per row.
TEST(FetchPage, RowsOfParallelFetchesReuseTheirConnections) {
  LocalServer local(32);
  std::mutex mutex;
  std::set<int> client_ports;
  // A high keep-alive limit stops the server from closing connections between requests or rows.
  local.server().set_keep_alive_max_count(1000);
  local.server().Get(R"(/page/(\d+))",
                     [&](const httplib::Request& request, httplib::Response& response) {
                       {
                         std::lock_guard lock(mutex);
                         // Each client port stands for one connection. The set counts the distinct
                         // ones across all rows.
                         client_ports.insert(request.remote_port);
                       }
                       response.set_content("page " + request.matches[1].str(), "text/plain");
                     });
  local.start();

  constexpr int kRows = 10;
  constexpr int kPagesPerRow = 10;
  for (int row = 0; row < kRows; ++row) {
    std::vector<std::future<std::string>> pages;
    for (int page = 0; page < kPagesPerRow; ++page) {
      const std::string path = "/page/" + std::to_string(row * kPagesPerRow + page);
      // std::launch::async runs each page on a new thread. Connections must therefore be reused by
      // threads that did not exist in the previous row.
      pages.push_back(std::async(std::launch::async, [&local, path] {
        return fetch_page(get(local.url(path)), quick());
      }));
    }
    for (int page = 0; page < kPagesPerRow; ++page) {
      EXPECT_EQ(pages[page].get(), "page " + std::to_string(row * kPagesPerRow + page));
    }
  }
  // A connection per page would make 100.
  std::lock_guard lock(mutex);
  // Ten pages run at once at most, so ten connections suffice for all 100 fetches.
  EXPECT_LE(client_ports.size(), size_t{kPagesPerRow});
}

TEST(FetchPage, AReusedConnectionCarriesOnlyItsOwnHeaders) {
  LocalServer local;
  std::mutex mutex;
  std::vector<int> client_ports;
  local.server().Get("/port", [&](const httplib::Request& request, httplib::Response& response) {
    {
      std::lock_guard lock(mutex);
      client_ports.push_back(request.remote_port);
    }
    response.set_content("ok", "text/plain");
  });
  local.start();

  // dressed sets a cookie, a referer and a user agent. plain leaves all three at their defaults
  // and is sent second.
  PageRequest dressed = get(local.url("/port"));
  dressed.cookie = "sid=secret";
  dressed.referer = "http://shop.example/";
  dressed.user_agent = "Mozilla/5.0 (seller)";
  PageRequest plain = get(local.url("/port"));
  EXPECT_EQ(fetch_page(dressed, quick()), "ok");
  EXPECT_EQ(fetch_page(plain, quick()), "ok");

  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(client_ports.size(), 2u);
    // Equal client ports show that both fetches went over one connection.
    EXPECT_EQ(client_ports[0], client_ports[1]) << "the second fetch opened a new connection";
  }
  const auto requests = local.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Cookie"), "sid=secret");
  EXPECT_EQ(requests[0].header("Referer"), "http://shop.example/");
  EXPECT_EQ(requests[0].header("User-Agent"), "Mozilla/5.0 (seller)");
  // None of dressed's values carry over to plain: there is no Cookie, the Referer is empty, and
  // the User-Agent is the default built from SHOP_VERSION_TEXT.
  EXPECT_FALSE(requests[1].has_header("Cookie"));
  EXPECT_EQ(requests[1].header("Referer"), "");
  EXPECT_EQ(requests[1].header("User-Agent"), "shopkeeper/" SHOP_VERSION_TEXT);
  // Accept-Language and Content-Type are sent on every request, whatever the fields hold.
  for (const auto& request : requests) {
    EXPECT_EQ(request.header("Accept-Language"), "zh-cn");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
  }
}

TEST(FetchPageWithStatus, GivesTheBodyWithTheStatusOfTheLastAnswer) {
  LocalServer local;
  local.server().Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("page", "text/html");
  });
  local.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("not here", "text/html");
  });
  local.server().Get("/moved", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/page");
  });
  local.start();
  // No server listens on this port, so the connection is refused.
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(test_support::unused_local_port()) + "/";
  // The status comes from the last answer. The redirect reports the 200 of /page, an unregistered
  // path reports the library's 404, and a refused connection reports 0.
  const struct {
    std::string address;
    std::string body;
    long status;
  } cases[] = {
      {local.url("/page"), "page", 200},
      {local.url("/missing"), "not here", 404},
      {local.url("/moved"), "page", 200},
      {local.url("/nothing"), "", 404},  // the library's 404 comes without a body
      {refused, "", 0},
  };
  for (const auto& c : cases) {
    const FetchedPage page = fetch_page_with_status(get(c.address), quick());
    EXPECT_EQ(page.body, c.body) << c.address;
    EXPECT_EQ(page.status, c.status) << c.address;
  }
}

}  // namespace
}  // namespace shop

namespace shop {
namespace {

// A proxy sees the host of every request without any name being looked up: the
// marketplaces' cookies reach the hosts of their own domain, also after a redirect
// from one host to another, and nothing else.
TEST(FetchPage, CookiesGoOnlyToTheHostsOfTheirDomain) {
  LocalServer proxy;
  proxy.server().Get(".*", [](const httplib::Request& request, httplib::Response& response) {
    // One redirect leads to another host in the same domain. The other leads to a host whose path
    // merely contains the domain name.
    if (request.target == "http://s.taobao.com/to-www") {
      response.set_redirect("http://www.taobao.com/landed");
    } else if (request.target == "http://s.taobao.com/away") {
      response.set_redirect("http://evil.example/x.taobao.com");
    } else {
      response.set_content("page", "text/html");
    }
  });
  proxy.start();
  const Text taobao = "sid=2; tb=1";
  const Text paipai = "pp=3";
  // Each case lists every request the proxy saw, as its target and Cookie header. A host matches
  // its domain when it equals the domain or ends with it after a dot, ignoring letter case. A host
  // that only ends in the same letters, or has the domain in its middle or path, gets no cookie.
  const struct {
    const char* address;
    std::vector<std::pair<std::string, std::string>> seen;  // target, Cookie header
  } cases[] = {
      {"http://s.taobao.com/page", {{"http://s.taobao.com/page", taobao}}},
      {"http://TAOBAO.com/", {{"http://TAOBAO.com/", taobao}}},
      {"http://shop.paipai.com/1", {{"http://shop.paipai.com/1", paipai}}},
      {"http://s.taobao.com/to-www",
       {{"http://s.taobao.com/to-www", taobao}, {"http://www.taobao.com/landed", taobao}}},
      {"http://s.taobao.com/away",
       {{"http://s.taobao.com/away", taobao}, {"http://evil.example/x.taobao.com", ""}}},
      {"http://evil.example/x.taobao.com", {{"http://evil.example/x.taobao.com", ""}}},
      {"http://eviltaobao.com/", {{"http://eviltaobao.com/", ""}}},
      {"http://taobao.com.evil.example/", {{"http://taobao.com.evil.example/", ""}}},
  };
  for (const auto& c : cases) {
    PageRequest request = get(c.address);
    request.proxy_host = "127.0.0.1";
    request.proxy_port = proxy.port();
    // Each cookie is bound to its list of domains, and is sent only to hosts within them.
    request.domain_cookies = {{taobao, {"taobao.com"}}, {paipai, {"paipai.com"}}};
    // The count is taken before the fetch, so only this case's requests, redirects included, are
    // compared.
    const size_t before = proxy.request_count();
    EXPECT_EQ(fetch_page(request, quick()), "page") << c.address;

    const auto requests = proxy.requests();
    std::vector<std::pair<std::string, std::string>> seen;
    for (size_t i = before; i < requests.size(); ++i) {
      seen.emplace_back(requests[i].target, requests[i].header("Cookie"));
    }
    EXPECT_EQ(seen, c.seen) << c.address;
  }
}

// A marketplace that sends its search from http to https still sees the seller's
// session: the cookie engine, not a header of the first request, carries it.
TEST(FetchPage, CookiesFollowARedirectToHttps) {
  testing::TempDir scratch;
  const testing::SelfSignedCertificate certificate(scratch.file("server.pem"));
  httplib::SSLServer secure(certificate.certificate(), certificate.key());
  std::mutex mutex;
  std::vector<std::string> secure_cookies;
  secure.Get("/landed", [&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex);
    secure_cookies.push_back(request.get_header_value("Cookie"));
    response.set_content("secure page", "text/html");
  });
  std::thread secure_thread;
  const int secure_port = test_support::serve_on_loopback(secure, secure_thread);

  LocalServer plain;
  plain.server().Get("/search", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("https://127.0.0.1:" + std::to_string(secure_port) + "/landed");
  });
  plain.start();
  FetchTuning trusting = quick();
  // Pointing ca_file at the self-signed certificate lets the client accept the TLS server.
  trusting.ca_file = certificate.pem_file();
  PageRequest request = get(plain.url("/search"));
  request.domain_cookies = {{"sid=2", {"127.0.0.1"}}};
  EXPECT_EQ(fetch_page(request, trusting), "secure page");

  // Idle pooled client connections are closed before the TLS server is stopped and its thread
  // joined.
  close_idle_connections();
  secure.stop();
  secure_thread.join();
  // Each server received exactly one request, and each request carried the cookie once.
  ASSERT_EQ(plain.requests().size(), 1u);
  EXPECT_EQ(plain.requests()[0].header("Cookie"), "sid=2");
  EXPECT_EQ(secure_cookies, std::vector<std::string>{"sid=2"});
}

}  // namespace
}  // namespace shop
