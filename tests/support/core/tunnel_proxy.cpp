// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/tunnel_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shop::test_support {
namespace {

// How often a tunnel checks whether the listener is stopping.
constexpr int kPollMs = 20;

}  // namespace

// The listener calls this lambda on its own thread. tunnels_ is therefore touched only there, and
// in the destructor after stop() has ended that thread.
TunnelProxy::TunnelProxy(int target_port)
    : target_port_(target_port), listener_([this](int client) {
        tunnels_.emplace_back([this, client] {
          carry(client);
          ::close(client);
        });
      }) {}

TunnelProxy::~TunnelProxy() {
  // Stops accepting first, so no tunnel is added during the joins. stopping() then ends each carry
  // loop within one poll period.
  listener_.stop();
  for (std::thread& tunnel : tunnels_) {
    tunnel.join();
  }
}

void TunnelProxy::carry(int client) {
  const std::string head = receive_request(client);  // a CONNECT has no body
  // A head without its blank line means the client closed or went silent first; such a request is
  // neither logged nor answered.
  if (head.find("\r\n\r\n") == std::string::npos) {
    return;
  }
  requests_.add(head);
  // A failed connection to the target also gets the 405 answer.
  const int server = head.starts_with("CONNECT ") ? connect_to_loopback(target_port_) : -1;
  if (server < 0) {
    const std::string refusal = "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n";
    send_all(client, refusal);
    return;
  }
  const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
  char buffer[16384];
  bool open = send_all(client, established);
  while (open && !listener_.stopping()) {
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    // On a timeout, the loop goes back to check stopping().
    if (::poll(ends, 2, kPollMs) <= 0) {
      continue;
    }
    for (int from = 0; from < 2 && open; ++from) {
      if (ends[from].revents == 0) {
        continue;
      }
      const ssize_t got = ::recv(ends[from].fd, buffer, sizeof buffer, 0);
      // A recv of 0 (peer closed) or an error, or a failed forward, ends the tunnel in both
      // directions.
      open = got > 0 && send_all(ends[1 - from].fd, {buffer, static_cast<std::size_t>(got)});
    }
  }
  ::close(server);
}

}  // namespace shop::test_support
