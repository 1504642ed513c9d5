// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/local_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "web/page_fetch.h"

namespace shop::test_support {
namespace {

// The path is appended as given, so it starts with "/" or is empty; "" yields the bare base used
// as a proxy address.
std::string local_url(int port, std::string_view path) {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

// A TCP socket bound to 127.0.0.1 on a free port; returns the descriptor.
int bind_loopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) {
    throw std::runtime_error("socket failed");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname then reads back the port it chose.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  // Converted from network byte order.
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
  const auto found = headers.find(name);
  // A missing header gives an empty string, the same as an empty value; has_header tells the two
  // apart.
  return found == headers.end() ? std::string() : found->second;
}

bool RecordedRequest::has_header(const std::string& name) const {
  return headers.find(name) != headers.end();
}

LocalServer::LocalServer(std::size_t threads) {
  // Requests are handled on a pool of `threads` threads, which bounds how many are answered at
  // once.
  server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Answers go out at once: with Nagle's algorithm the body of an answer on a kept
  // connection waits for the client's delayed acknowledgement of its head (40 ms).
  server_.set_tcp_nodelay(true);
  // The body is read after routing has begun: the record gets it as the answer is
  // about to go out, when the handler (which saw the body) is done.
  server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    std::lock_guard lock(mutex_);
    // The record is found again by the Request object's address. Its index stays valid because
    // records are only appended. Returning Unhandled lets normal routing go on.
    unanswered_[&request] = requests_.size();
    requests_.push_back({request.method, request.target, request.path, {}, request.headers});
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    std::lock_guard lock(mutex_);
    const auto record = unanswered_.find(&request);
    if (record != unanswered_.end()) {
      // Erasing the entry keeps unanswered_ small and stops a later request at the same address
      // from matching this record.
      requests_[record->second].body = request.body;
      unanswered_.erase(record);
    }
  });
}

LocalServer::~LocalServer() {
  // stop() does nothing when the thread was never started or was already joined.
  stop();
}

void LocalServer::start() {
  // Returns once the server runs, or throws if it cannot bind or start.
  port_ = serve_on_loopback(server_, thread_);
}

void LocalServer::stop() {
  if (thread_.joinable()) {
    // Otherwise the server waits for the fetch's kept-alive connections to time out.
    shop::close_idle_connections();
    server_.stop();
    thread_.join();
  }
}

std::string LocalServer::url(std::string_view path) const {
  return local_url(port_, path);
}

std::vector<RecordedRequest> LocalServer::requests() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, which callers may change or move from.
  return requests_;
}

std::size_t LocalServer::request_count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

ConnectionListener::ConnectionListener(std::function<void(int connection)> serve)
    : serve_(std::move(serve)) {
  // The socket listens before the thread starts, so clients can connect as soon as the constructor
  // returns.
  listener_ = listen_on_loopback(port_);
  thread_ = std::thread([this] { accept_connections(); });
}

ConnectionListener::~ConnectionListener() {
  stop();
  ::close(listener_);
}

void ConnectionListener::stop() {
  // The accept loop checks the flag after each 20 ms poll, so join waits at most about that long
  // plus any connection being served.
  stopping_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
}

void ConnectionListener::accept_connections() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // Timeouts and poll errors both just loop back to check stopping_.
    if (::poll(&waiting, 1, 20) <= 0) {
      continue;
    }
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection >= 0) {
      // serve_ runs on the accept thread, so connections are served one at a time, in order.
      serve_(connection);
    }
  }
}

void RequestLog::add(std::string request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

std::vector<std::string> RequestLog::all() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

RawHttpServer::RawHttpServer(std::string response)
    : response_(std::move(response)), listener_([this](int connection) { answer(connection); }) {}

std::string RawHttpServer::url(std::string_view path) const {
  return local_url(port(), path);
}

void RawHttpServer::answer(int connection) {
  // Reads one request, sends the fixed response whatever was asked, then closes: one request per
  // connection.
  requests_.add(receive_request(connection));
  send_all(connection, response_);
  ::close(connection);
}

std::string receive_request(int connection) {
  std::string received;
  // Until the head is complete, wanted stays npos; then it becomes head length + 4 +
  // Content-Length.
  std::size_t wanted = std::string::npos;  // head plus body, once the head is in
  char buffer[4096];
  while (received.size() < wanted) {
    pollfd readable{connection, POLLIN, 0};
    // Gives up after 2 seconds without data, or when the peer closes or errs, returning what
    // arrived.
    if (::poll(&readable, 1, 2000) <= 0) {
      break;
    }
    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) {
      break;
    }
    received.append(buffer, static_cast<std::size_t>(got));
    const std::size_t head_end = received.find("\r\n\r\n");
    if (wanted == std::string::npos && head_end != std::string::npos) {
      std::string head = received.substr(0, head_end);
      for (char& c : head) {
        // A lowercased copy of the head for the header search; the returned bytes keep their case.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      std::size_t body_length = 0;
      const std::size_t field = head.find("\r\ncontent-length:");
      if (field != std::string::npos) {
        // 17 is the length of "\r\ncontent-length:", and strtoul skips the spaces after it. A
        // 100-byte head with length 5 gives wanted = 109; with no such field the request ends at
        // the head.
        body_length = std::strtoul(head.c_str() + field + 17, nullptr, 10);
      }
      wanted = head_end + 4 + body_length;
    }
  }
  return received;
}

int serve_on_loopback(httplib::Server& server, std::thread& thread) {
  int listener = -1;
  // Captures the listening descriptor the library creates, so it can be listened on again below.
  server.set_socket_options([&listener](int fd) {
    httplib::default_socket_options(fd);
    listener = fd;
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    throw std::runtime_error("cannot bind 127.0.0.1");
  }
  // The library listens with a backlog of 5; listening again raises it.
  if (::listen(listener, kListenBacklog) != 0) {
    throw std::runtime_error("listen failed");
  }
  // The thread holds a reference to the server, which must outlive it.
  thread = std::thread([&server] { server.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits up to 10 seconds, checking each millisecond, so callers do not connect before the server
  // accepts.
  while (!server.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the server did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port;
}

int unused_local_port() {
  int port = 0;
  ::close(bind_loopback(port));
  return port;
}

int listen_on_loopback(int& port) {
  const int fd = bind_loopback(port);
  if (::listen(fd, kListenBacklog) != 0) {
    ::close(fd);
    throw std::runtime_error("listen failed");
  }
  return fd;
}

bool send_all(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. Partial sends loop, and
    // an error or zero-byte send returns false.
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

int connect_to_loopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // A failed socket() returns its -1 as is; a failed connect closes the socket and returns -1.
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace shop::test_support
