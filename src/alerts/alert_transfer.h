// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The libcurl transfers of the alert channels: a JSON POST, and the reasons a
// transfer failed as the seller reads them.

#include <chrono>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "alerts/alert_channel.h"
#include "web/web_proxy.h"

namespace shop {

struct CurlEasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;

struct CurlSlistCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistCleanup>;

// A handle for one alert transfer: no signals, the whole exchange and the
// connection within `time_limit`, only the given protocols, no redirects, through
// `proxy` when it has a host.
CurlEasy alert_transfer_handle(const char* protocols, std::chrono::milliseconds time_limit,
                               const WebProxy& proxy);

struct TransferAnswer {
  CURLcode code = CURLE_OK;
  long response_code = 0;  // the last HTTP status or SMTP reply code
  std::string body;        // the answer's first bytes (HTTP)
};

TransferAnswer post_json(const std::string& address, const std::string& json,
                         std::chrono::milliseconds time_limit, const WebProxy& proxy);

// The failure of a transfer, in GBK, naming no address and no credential.
Text transfer_failure_reason(const TransferAnswer& answer);
// Sent when the transfer went through and an HTTP answer was 2xx.
Delivery http_delivery(const TransferAnswer& answer);

}  // namespace shop
