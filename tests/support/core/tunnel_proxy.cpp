// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/tunnel_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/core/local_server.h"

namespace shop::test_support {
namespace {

constexpr int kPollMs = 20;

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) {
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

int connect_to_loopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TunnelProxy::TunnelProxy(int target_port) : target_port_(target_port) {
  listener_ = listen_on_loopback(port_);
  thread_ = std::thread([this] { serve(); });
}

TunnelProxy::~TunnelProxy() {
  stopping_ = true;
  thread_.join();
  for (std::thread& tunnel : tunnels_) {
    tunnel.join();
  }
  ::close(listener_);
}

std::vector<std::string> TunnelProxy::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TunnelProxy::serve() {
  accept_until_stopped(listener_, stopping_, [this](int client) {
    tunnels_.emplace_back([this, client] {
      carry(client);
      ::close(client);
    });
  });
}

void TunnelProxy::carry(int client) {
  const std::string head = receive_request(client);  // a CONNECT has no body
  if (head.find("\r\n\r\n") == std::string::npos) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
  }
  const int server = head.starts_with("CONNECT ") ? connect_to_loopback(target_port_) : -1;
  if (server < 0) {
    const std::string refusal = "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n";
    send_all(client, refusal.data(), refusal.size());
    return;
  }
  const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
  char buffer[16384];
  bool open = send_all(client, established.data(), established.size());
  while (open && !stopping_) {
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (::poll(ends, 2, kPollMs) <= 0) {
      continue;
    }
    for (int from = 0; from < 2 && open; ++from) {
      if (ends[from].revents == 0) {
        continue;
      }
      const ssize_t got = ::recv(ends[from].fd, buffer, sizeof buffer, 0);
      open = got > 0 && send_all(ends[1 - from].fd, buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(server);
}

}  // namespace shop::test_support
