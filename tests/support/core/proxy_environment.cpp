// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/proxy_environment.h"

#include <cstdlib>

namespace shop::testing {

// Unsets both the lower- and upper-case spellings listed; a name that is not set is no error for
// unsetenv.
void clear_proxy_environment() {
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTPS_PROXY",
                           "ALL_PROXY", "NO_PROXY"}) {
    ::unsetenv(name);
  }
}

// The last argument 1 replaces any value already set. The destructor unsets the variable rather
// than restoring an earlier value.
ScopedHttpProxy::ScopedHttpProxy(const std::string& proxy) {
  ::setenv("http_proxy", proxy.c_str(), 1);
}

ScopedHttpProxy::~ScopedHttpProxy() {
  ::unsetenv("http_proxy");
}

}  // namespace shop::testing
