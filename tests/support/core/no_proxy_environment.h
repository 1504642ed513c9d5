// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test environment for programs whose tests talk to their own loopback servers.

#include <gtest/gtest.h>

#include "support/core/proxy_environment.h"

namespace shop::testing {

// Clears the proxy variables before the tests of a program run, once registered with
// ::testing::AddGlobalTestEnvironment.
class NoProxyEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { clear_proxy_environment(); }
};

}  // namespace shop::testing
