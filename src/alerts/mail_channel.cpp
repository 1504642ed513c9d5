// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/mail_channel.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>

#include "alerts/alert_transfer.h"
#include "alerts/mail_message.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// Cap on the digest body handed to mail_message, 204800 bytes. The Base64 encoding and line breaks
// make the posted body larger than this.
constexpr std::size_t kMostBodyBytes = 200 * 1024;

// The whole message plus how many bytes libcurl has already read from it. It lives on send's
// stack, which outlasts curl_easy_perform.
struct Upload {
  std::string message;
  std::size_t sent = 0;
};

// libcurl's read callback copies at most size*count bytes, starting where the previous call
// stopped. Returning 0 once sent reaches the message size ends the upload. A 300-byte message with
// a 256-byte buffer gives 256, then 44, then 0.
size_t read_upload(char* buffer, size_t size, size_t count, void* user) {
  auto& upload = *static_cast<Upload*>(user);
  const size_t bytes = std::min(size * count, upload.message.size() - upload.sent);
  std::memcpy(buffer, upload.message.data() + upload.sent, bytes);
  upload.sent += bytes;
  return bytes;
}

// Unique within the process and across processes of the same second.
std::string message_id(const Text& sender) {
  // The counter tells apart ids made in the same microsecond within this process, and the pid
  // tells apart processes.
  static std::atomic<unsigned> sequence{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Builds microseconds.pid.sequence.shopkeeper followed by the sender's text from its '@' on. A
  // sender without '@' makes substr throw std::out_of_range, which send turns into a failed
  // delivery.
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "." +
         std::to_string(::getpid()) + "." + std::to_string(sequence++) + "." + "shopkeeper" +
         sender.substr(sender.find('@'));
}

}  // namespace

MailChannel::MailChannel(MailSettings mail, std::chrono::milliseconds time_limit, WebProxy proxy)
    : mail_(std::move(mail)), time_limit_(time_limit), proxy_(std::move(proxy)) {}

Text MailChannel::name() const {
  return kMailChannelName;
}

Delivery MailChannel::send(const Digest& digest) noexcept {
  try {
    // The handle is limited to the smtp and smtps protocols. A null handle means the transfer
    // could not be set up at all.
    const CurlEasy curl = alert_transfer_handle("smtp,smtps", time_limit_, proxy_);
    if (!curl) {
      return {Delivery::Result::failed, kAlertTransferFailed};
    }
    const MailEnvelope envelope{mail_.sender, mail_.recipients, std::time(nullptr),
                                message_id(mail_.sender)};
    Upload upload{mail_message(envelope, digest_text(digest), kMostBodyBytes)};
    CurlSlist recipients;
    for (const Text& recipient : mail_.recipients) {
      // Each append takes ownership of the released list and the result is owned again, so the
      // list never sits unowned between appends. Every address is wrapped in angle brackets.
      recipients.reset(curl_slist_append(recipients.release(), ("<" + recipient + ">").c_str()));
    }
    const std::string from = "<" + mail_.sender + ">";
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, mail_.server.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, read_upload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    // Without a password, TLS is tried but the mail goes on in the clear if the server offers
    // none. With a password, TLS is required for the whole session.
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     static_cast<long>(mail_.password.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    // Credentials are set only when a user name is configured; the password is sent along with it,
    // even when empty.
    if (!mail_.user.empty()) {
      curl_easy_setopt(handle, CURLOPT_USERNAME, mail_.user.c_str());
      curl_easy_setopt(handle, CURLOPT_PASSWORD, mail_.password.c_str());
    }
    TransferAnswer answer;
    answer.code = curl_easy_perform(handle);
    // The last SMTP reply code is kept so that transfer_failure_reason can report it with the curl
    // error.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.response_code);
    if (answer.code == CURLE_OK) {
      // The default-constructed Delivery is what a successful send returns.
      return {};
    }
    return {Delivery::Result::failed, transfer_failure_reason(answer)};
  } catch (...) {
    // Any exception, such as from allocation or the message id, becomes a failed delivery, which
    // keeps the noexcept promise.
    return {Delivery::Result::failed, kAlertTransferFailed};
  }
}

}  // namespace shop
