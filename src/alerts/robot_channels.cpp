// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/robot_channels.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>

#include "alerts/base64.h"
#include "alerts/json_text.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// What DingTalk and WeCom take as the content of one text message, in bytes.
constexpr std::size_t kDingTalkContentLimit = 18'000;
// WeCom's content is fitted to 2000 bytes.
constexpr std::size_t kWeComContentLimit = 2'000;
// Robot reasons are cut to 200 bytes.
constexpr std::size_t kMostReasonBytes = 200;

// Wall-clock milliseconds since the epoch, used as DingTalk's signing timestamp.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The value of a top-level "name": member of a small JSON answer, as written (a
// number, or a string without its quotes); empty when absent.
std::string json_member(const std::string& json, std::string_view name) {
  // Finds the first quoted occurrence of the name anywhere in the text, not only at the top level.
  const size_t key = json.find("\"" + std::string(name) + "\"");
  if (key == std::string::npos) {
    return {};
  }
  // key + name.size() + 2 is just past the closing quote. The search then skips whitespace and the
  // colon. For {"errcode": 310000} it lands on the 3.
  size_t start = json.find_first_not_of(" \t\r\n:", key + name.size() + 2);
  if (start == std::string::npos) {
    return {};
  }
  if (json[start] == '"') {
    const size_t end = json.find('"', start + 1);
    // An unterminated string yields the rest of the text.
    return json.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  }
  // An unquoted value runs up to the next comma, closing brace or whitespace.
  const size_t end = json.find_first_of(",} \t\r\n", start);
  return json.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// An errmsg as a reason: printable ASCII only, at most a line.
Text readable_reason(const std::string& text) {
  Text reason;
  for (const char c : text.substr(0, kMostReasonBytes)) {
    // Every byte outside printable ASCII, including each byte of a multibyte character, becomes
    // '?'.
    reason += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return reason;
}

}  // namespace

std::string dingtalk_signature(const Text& secret, std::int64_t timestamp_ms) {
  // The secret is both the HMAC key and part of the signed text, after the timestamp and a
  // newline.
  const std::string signed_text = std::to_string(timestamp_ms) + "\n" + secret;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(signed_text.data()), signed_text.size(), digest,
       &digest_size);
  // SHA-256 gives 32 bytes, which Base64 turns into 44 characters.
  return base64(std::string_view(reinterpret_cast<const char*>(digest), digest_size));
}

std::string dingtalk_signed_address(const Text& address, const Text& secret,
                                    std::int64_t timestamp_ms) {
  // Uses '&' when the address already has a query, otherwise '?'.
  const char joint = address.find('?') == Text::npos ? '?' : '&';
  // Base64 may contain '+', '/' and '=', so the signature is URL-encoded before it goes into the
  // query.
  return address + joint + "timestamp=" + std::to_string(timestamp_ms) +
         "&sign=" + url_encode(dingtalk_signature(secret, timestamp_ms));
}

std::string robot_text_message(const DigestText& text, std::size_t content_limit) {
  // The lines get what is left of the limit after the title and its newline, clamped at zero. A
  // 2000-byte limit with a 30-byte title leaves 1969. The title itself is never cut, and escaping
  // can make the posted content longer than the limit.
  const std::string lines =
      fitted_lines(text.lines, content_limit - std::min(content_limit, text.title.size() + 1));
  return R"({"msgtype":"text","text":{"content":)" + json_string(text.title + "\n" + lines) + "}}";
}

Delivery robot_delivery(const TransferAnswer& answer) {
  // Transport and HTTP failures are returned as they are, before the body is looked at.
  Delivery delivery = http_delivery(answer);
  if (delivery.result != Delivery::Result::sent) {
    return delivery;
  }
  const std::string code = json_member(answer.body, "errcode");
  // An answer without an errcode counts as accepted.
  if (code.empty() || code == "0") {
    return delivery;
  }
  Text reason = kAlertRobotRefused + readable_reason(code);
  if (const std::string message = json_member(answer.body, "errmsg"); !message.empty()) {
    reason += " " + readable_reason(message);
  }
  return {Delivery::Result::failed, reason};
}

RobotChannel::RobotChannel(Kind kind, Text address, Text secret,
                           std::chrono::milliseconds time_limit, WebProxy proxy)
    : kind_(kind),
      address_(std::move(address)),
      secret_(std::move(secret)),
      time_limit_(time_limit),
      proxy_(std::move(proxy)) {}

Text RobotChannel::name() const {
  return kind_ == Kind::dingtalk ? kDingTalkKey : kWeComKey;
}

Delivery RobotChannel::send(const Digest& digest) noexcept {
  try {
    const bool dingtalk = kind_ == Kind::dingtalk;
    // Only DingTalk posts with a secret are signed, and the timestamp is taken at the moment of
    // sending.
    const std::string address = dingtalk && !secret_.empty()
                                    ? dingtalk_signed_address(address_, secret_, now_ms())
                                    : address_;
    const std::string message = robot_text_message(
        digest_text(digest), dingtalk ? kDingTalkContentLimit : kWeComContentLimit);
    return robot_delivery(post_json(address, message, time_limit_, proxy_));
  } catch (...) {
    return {Delivery::Result::failed, kAlertTransferFailed};
  }
}

}  // namespace shop
