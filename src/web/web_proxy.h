// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The proxy of the settings as the HTTP client takes it, for every transfer that goes
// out to the web: page fetches and alert posts alike.

#include <curl/curl.h>

#include "web/text.h"

namespace shop {

struct WebProxy {
  Text host;     // a name, an IPv4 address or "[v6 address]"; empty: no proxy set
  int port = 0;  // 0: 80
  Text user;     // empty: no credentials
  Text password;
};

// Sends every transfer of the handle through the proxy, whatever host it goes to and
// whatever the environment's proxy variables say. A proxy without a host changes
// nothing: the client then follows those variables as it always does.
void use_proxy(CURL* curl, const WebProxy& proxy);

}  // namespace shop
