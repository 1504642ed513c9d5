// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>

#include "support/core/local_server.h"

namespace {

// A listening socket that never accepts: connections hang in the middle of a fetch.
class SilentServer {
 public:
  SilentServer() : socket_(shop::test_support::listen_on_loopback(port_)) {}
  ~SilentServer() { ::close(socket_); }
  int port() const { return port_; }

 private:
  int port_ = 0;
  int socket_;
};

TEST(Shutdown, ClosingTheWindowDuringFetchesEndsTheProcessWithCodeZero) {
  SilentServer server;
  QProcess probe;
  probe.setProcessChannelMode(QProcess::ForwardedChannels);
  probe.start(SHOP_PROBE_DIR "/shutdown_probe",
              {QString("http://127.0.0.1:%1/page").arg(server.port())});
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(probe.exitCode(), 0);
}

}  // namespace
