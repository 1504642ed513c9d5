// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/alert_transfer.h"

#include "web/page_fetch.h"
#include "web/program_version.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// Most bytes of an answer body kept in `TransferAnswer::body`.
constexpr std::size_t kMostAnswerBytes = 64 * 1024;

// libcurl write callback. It appends only what still fits under the cap, but reports every byte as
// taken, so the cut never ends the transfer with a write error. Example: the body holds 65,000
// bytes and a 1,000-byte chunk arrives, so 536 bytes are appended.
size_t keep_answer(char* data, size_t size, size_t count, void* user) {
  auto& body = *static_cast<std::string*>(user);
  const size_t bytes = size * count;
  body.append(data, std::min(bytes, kMostAnswerBytes - std::min(body.size(), kMostAnswerBytes)));
  return bytes;
}

}  // namespace

CurlEasy alert_transfer_handle(const char* protocols, std::chrono::milliseconds time_limit,
                               const WebProxy& proxy) {
  // Library setup runs before `curl_easy_init` for every handle.
  init_page_fetch();
  CurlEasy curl(curl_easy_init());
  if (!curl) {
    return curl;
  }
  CURL* handle = curl.get();
  // No signals, because transfers run on background threads; timeouts then work without SIGALRM.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // The same limit bounds the whole exchange and the connection alone.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count()));
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(time_limit.count()));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, kDefaultUserAgent);
  use_proxy(handle, proxy);
  return curl;
}

TransferAnswer post_json(const std::string& address, const std::string& json,
                         std::chrono::milliseconds time_limit, const WebProxy& proxy) {
  TransferAnswer answer;
  // The handle is released on return; an answer without one carries `CURLE_FAILED_INIT` and status
  // 0.
  const CurlEasy curl = alert_transfer_handle("http,https", time_limit, proxy);
  if (!curl) {
    answer.code = CURLE_FAILED_INIT;
    return answer;
  }
  // The header list must outlive `curl_easy_perform`; `CurlSlist` frees it only on return.
  CurlSlist headers(curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8"));
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json.size()));
  // POSTFIELDS points into `json` without copying, so `json` has to stay alive until the perform
  // below finishes, which the reference parameter ensures.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, json.data());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keep_answer);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer.body);
  answer.code = curl_easy_perform(handle);
  // Stays 0 when no server status was received.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.response_code);
  return answer;
}

Text transfer_failure_reason(const TransferAnswer& answer) {
  switch (answer.code) {
    // With `CURLE_OK` the failure is the status itself.
    case CURLE_OK:
      return kAlertServerAnswered + std::to_string(answer.response_code);
    case CURLE_OPERATION_TIMEDOUT:
      return kAlertTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return kAlertCannotConnect;
    case CURLE_LOGIN_DENIED:
      return kAlertLoginDenied;
    case CURLE_USE_SSL_FAILED:
      return kAlertNoEncryption;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return kAlertEncryptionFailed;
    default:
      break;
  }
  Text reason = kAlertTransferFailed + Text(curl_easy_strerror(answer.code));
  // The status is named only when an error code had already come back before the transfer failed.
  if (answer.response_code >= 400) {
    reason += kAlertServerAnsweredAfter + std::to_string(answer.response_code);
  }
  return reason;
}

Delivery http_delivery(const TransferAnswer& answer) {
  // Only 2xx counts as sent; a 3xx is a failure too, since redirects are not followed.
  if (answer.code == CURLE_OK && answer.response_code >= 200 && answer.response_code < 300) {
    return {};
  }
  return {Delivery::Result::failed, transfer_failure_reason(answer)};
}

}  // namespace shop
