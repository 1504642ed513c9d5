// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An HTTP proxy stand-in for tunnels, on 127.0.0.1: it answers each CONNECT with 200,
// whatever host and port were asked for, and carries the bytes of the tunnel to and
// from a server of the test's own on 127.0.0.1, until either side closes. Any other
// request gets 405.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shop::test_support {

class TunnelProxy {
 public:
  // Every tunnel ends at 127.0.0.1:`target_port`.
  explicit TunnelProxy(int target_port);
  ~TunnelProxy();
  TunnelProxy(const TunnelProxy&) = delete;
  TunnelProxy& operator=(const TunnelProxy&) = delete;

  int port() const { return port_; }
  // The head of each request received (request line and headers), in order.
  std::vector<std::string> requests() const;

 private:
  void serve();
  void carry(int client);

  int target_port_;
  int listener_ = -1;
  int port_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::thread> tunnels_;
};

}  // namespace shop::test_support
