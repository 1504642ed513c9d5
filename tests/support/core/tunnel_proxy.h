// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An HTTP proxy stand-in for tunnels, on 127.0.0.1: it answers each CONNECT with 200,
// whatever host and port were asked for, and carries the bytes of the tunnel to and
// from a server of the test's own on 127.0.0.1, until either side closes. Any other
// request gets 405.

#include <string>
#include <thread>
#include <vector>

#include "support/core/local_server.h"

namespace shop::test_support {

class TunnelProxy {
 public:
  // Every tunnel ends at 127.0.0.1:`target_port`.
  explicit TunnelProxy(int target_port);
  ~TunnelProxy();

  int port() const { return listener_.port(); }
  // The head of each request received (request line and headers), in order.
  std::vector<std::string> requests() const { return requests_.all(); }

 private:
  void carry(int client);

  int target_port_;
  RequestLog requests_;
  std::vector<std::thread> tunnels_;  // started and joined on the listener's thread
  // Last, so that it stops before what its connections use goes.
  ConnectionListener listener_;
};

}  // namespace shop::test_support
