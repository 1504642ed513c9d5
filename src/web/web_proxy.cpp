// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/web_proxy.h"

#include "web/page_fetch.h"

namespace shop {

void use_proxy(CURL* curl, const WebProxy& proxy) {
  if (proxy.host.empty()) {
    return;
  }
  // libcurl copies string options when they are set, so the temporary text may end with this
  // statement.
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy_text(proxy.host, proxy.port).c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");  // the named proxy serves every host
  // A password is set only together with a user name.
  if (!proxy.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
  }
}

}  // namespace shop
