// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HTTP servers for tests, on 127.0.0.1 with an ephemeral port.
//
// LocalServer wraps httplib::Server: register handlers on server() (Get, Post, ...),
// then start(). Every request is recorded as it arrives, before it is routed, and its
// body (by Content-Length or chunked) is added to the record once it has been read,
// before the answer goes out. The pre- and post-routing handlers are the server's own.
// RawHttpServer answers every connection with fixed bytes and keeps each request
// exactly as it came over the wire (header order, empty headers).

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace shop::test_support {

// The backlog every local server listens with: large enough for every client a test
// or benchmark connects at once (cpp-httplib's own 5 would drop handshakes beyond it,
// and each dropped one costs the client a second before it tries again).
inline constexpr int kListenBacklog = 128;

struct RecordedRequest {
  std::string method;
  std::string target;  // as on the request line: a path, or an absolute address via a proxy
  std::string path;
  std::string body;  // empty until the body has been read
  httplib::Headers headers;

  std::string header(const std::string& name) const;  // "" when absent
  bool has_header(const std::string& name) const;
};

class LocalServer {
 public:
  explicit LocalServer(std::size_t threads = 16);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  httplib::Server& server() { return server_; }
  // Binds 127.0.0.1 on a free port and returns once the server accepts requests.
  void start();
  void stop();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path = "/") const;

  std::vector<RecordedRequest> requests() const;
  std::size_t request_count() const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  // The record of each request whose answer has not gone out yet.
  std::map<const httplib::Request*, std::size_t> unanswered_;
};

// A socket listening on 127.0.0.1 on a free port with kListenBacklog, and a thread
// that hands each connection to `serve`, which closes it, until the listener stops
// (seen within 20 ms).
class ConnectionListener {
 public:
  explicit ConnectionListener(std::function<void(int connection)> serve);
  ~ConnectionListener();
  ConnectionListener(const ConnectionListener&) = delete;
  ConnectionListener& operator=(const ConnectionListener&) = delete;

  int port() const { return port_; }
  // Whether the listener is stopping: work that `serve` started ends when it is.
  bool stopping() const { return stopping_; }
  // Accepts no further connection; returns once the thread has ended.
  void stop();

 private:
  void accept_connections();

  std::function<void(int connection)> serve_;
  int listener_ = -1;
  int port_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// The requests a server received, one text each, recorded from any thread.
class RequestLog {
 public:
  void add(std::string request);
  std::vector<std::string> all() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

class RawHttpServer {
 public:
  // `response` is written as it stands after each request has been read.
  explicit RawHttpServer(
      std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");

  int port() const { return listener_.port(); }
  std::string url(std::string_view path = "/") const;
  // Each request as received: head (up to and including the blank line) and the
  // body announced by Content-Length.
  std::vector<std::string> requests() const { return requests_.all(); }

 private:
  void answer(int connection);

  std::string response_;
  RequestLog requests_;
  // Last, so that it stops before what its connections use goes.
  ConnectionListener listener_;
};

// Binds `server` to 127.0.0.1 on a free port with kListenBacklog and runs it on
// `thread`; returns the port once the server accepts requests.
int serve_on_loopback(httplib::Server& server, std::thread& thread);

// A port on 127.0.0.1 that nothing listens on (bound, then released).
int unused_local_port();

// A TCP socket listening on 127.0.0.1 on a free port with kListenBacklog; returns the
// descriptor and sets `port`.
int listen_on_loopback(int& port);
// A TCP socket connected to 127.0.0.1:`port`; -1 when nothing accepts there.
int connect_to_loopback(int port);
// Writes all of `bytes` to a connected socket; false when the peer has gone.
bool send_all(int socket, std::string_view bytes);
// Reads a request from a connection: its head (up to and including the blank line)
// and the body its Content-Length announces, as received; what has come when the
// peer closes or stays silent for 2 s.
std::string receive_request(int connection);

}  // namespace shop::test_support
