// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/webhook_channel.h"

#include <algorithm>
#include <optional>

#include "alerts/alert_transfer.h"
#include "alerts/json_text.h"
#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// At most 1000 row objects are posted. The rest are only counted in "omitted".
constexpr std::size_t kMostWebhookRows = 1000;
// The "text" member is fitted to 64 KiB.
constexpr std::size_t kMostWebhookTextBytes = 64 * 1024;

const char* marketplace_name(Marketplace marketplace) {
  // Any marketplace other than taobao is named "paipai".
  return marketplace == Marketplace::taobao ? "taobao" : "paipai";
}

const char* alert_name(AlertKind kind) {
  switch (kind) {
    case AlertKind::fell_out:
      return "fell_out";
    case AlertKind::came_back:
      return "came_back";
    case AlertKind::page_change:
      return "page_change";
    case AlertKind::large_move:
      return "large_move";
    case AlertKind::failed:
      // The failed case, like any value outside the enum, falls through to the "failed" return
      // after the switch.
      break;
  }
  return "failed";
}

const char* outcome_name(RowOutcome::Kind kind) {
  switch (kind) {
    case RowOutcome::Kind::found:
      return "found";
    case RowOutcome::Kind::not_within:
      return "not_within";
    case RowOutcome::Kind::failed:
      break;
  }
  return "failed";
}

// Row texts are held as GBK and converted to UTF-8 before they are escaped.
std::string text_member(const char* name, const Text& gbk) {
  return "\"" + std::string(name) + "\":" + json_string(gbk_to_utf8(gbk));
}

std::string number_member(const char* name, std::optional<std::int64_t> number) {
  // An empty optional is written as JSON null.
  return "\"" + std::string(name) + "\":" + (number ? std::to_string(*number) : "null");
}

std::string name_member(const char* name, const char* value) {
  // The value is written without escaping. It only receives fixed ASCII names.
  return "\"" + std::string(name) + "\":\"" + value + "\"";
}

// "reason": "network", "blocked" or "unrecognised" for a failed check, else null.
std::string reason_member(const RowOutcome& outcome) {
  const std::string_view reason = failure_name(outcome.failure);
  // A reason is written only for a failed outcome whose failure has a non-empty name; every other
  // case gives null.
  return outcome.kind == RowOutcome::Kind::failed && !reason.empty()
             ? name_member("reason", std::string(reason).c_str())
             : std::string(R"("reason":null)");
}

std::optional<std::int64_t> when_found(const RowOutcome& outcome, std::int64_t value) {
  // Page and place are reported only for a found outcome, and are null otherwise.
  return outcome.kind == RowOutcome::Kind::found ? std::optional(value) : std::nullopt;
}

std::string row_object(Marketplace marketplace, const RowAlert& alert) {
  // The change is reported only when both ranks are known.
  const bool found_both = alert.rank_before && alert.rank_now;
  std::string object = "{" + name_member("marketplace", marketplace_name(marketplace)) + "," +
                       text_member("keyword", alert.keyword) + "," +
                       text_member("item_address", alert.item_address) + "," +
                       text_member("item_key", alert.item_key) + "," +
                       name_member("alert", alert_name(alert.kind)) + ",";
  // Without a previous outcome, both previous_outcome and previous_text are null.
  if (alert.before) {
    object += name_member("previous_outcome", outcome_name(alert.before->kind)) + "," +
              text_member("previous_text", alert.before->text) + ",";
  } else {
    object += R"("previous_outcome":null,"previous_text":null,)";
  }
  return object + number_member("previous_rank", alert.rank_before) + "," +
         name_member("current_outcome", outcome_name(alert.now.kind)) + "," +
         text_member("current_text", alert.now.text) + "," +
         number_member("page", when_found(alert.now, alert.now.page)) + "," +
         number_member("place", when_found(alert.now, alert.now.place)) + "," +
         number_member("rank", alert.rank_now) + "," +
         number_member("change", found_both ? std::optional(alert.change()) : std::nullopt) + "," +
         reason_member(alert.now) + "}";
}

}  // namespace

std::string webhook_message(const Digest& digest, std::size_t most_rows) {
  const DigestText text = digest_text(digest);
  // Example: 1200 alerts with most_rows 1000 post 1000 rows and "omitted":200. Because rows never
  // exceeds the alert count, the subtraction below cannot wrap.
  const std::size_t rows = std::min(most_rows, digest.alerts.size());
  std::string json = "{\"title\":" + json_string(text.title) + "," +
                     name_member("marketplace", marketplace_name(digest.marketplace)) +
                     ",\"text\":" + json_string(fitted_lines(text.lines, kMostWebhookTextBytes)) +
                     ",\"rows\":[";
  for (std::size_t i = 0; i < rows; ++i) {
    json += (i > 0 ? "," : "") + row_object(digest.marketplace, digest.alerts[i]);
  }
  return json + "],\"omitted\":" + std::to_string(digest.alerts.size() - rows) + "}";
}

WebhookChannel::WebhookChannel(Text address, std::chrono::milliseconds time_limit, WebProxy proxy)
    : address_(std::move(address)), time_limit_(time_limit), proxy_(std::move(proxy)) {}

Text WebhookChannel::name() const {
  return kWebhookKey;
}

Delivery WebhookChannel::send(const Digest& digest) noexcept {
  try {
    // The webhook is judged by the HTTP answer alone. Unlike the robots, its body is not
    // inspected.
    return http_delivery(
        post_json(address_, webhook_message(digest, kMostWebhookRows), time_limit_, proxy_));
  } catch (...) {
    return {Delivery::Result::failed, kAlertTransferFailed};
  }
}

}  // namespace shop
