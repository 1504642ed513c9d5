// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/failure_texts.h"

#include <algorithm>
#include <string>

#include "web/system_texts.h"

namespace shop {
namespace {

// Counts only failed outcomes with exactly this reason; an outcome of another kind that carries
// the reason is not counted.
long rows_failed(const std::vector<RowOutcome>& outcomes, FailureReason reason) {
  return std::count_if(outcomes.begin(), outcomes.end(), [reason](const RowOutcome& outcome) {
    return outcome.kind == RowOutcome::Kind::failed && outcome.failure == reason;
  });
}

// Blocked advice puts the marketplace's cookie key between the blocked and probe texts. Every
// other reason gets the unrecognised advice.
Text advice_for(Marketplace marketplace, FailureReason reason) {
  if (reason == FailureReason::blocked) {
    return Text(kBlockedAdvice) +
           (marketplace == Marketplace::paipai ? kPaipaiCookieKey : kTaobaoCookieKey) +
           kProbeAdvice;
  }
  return Text(kUnrecognisedAdvice) + kProbeAdvice;
}

}  // namespace

Text failure_reason_text(FailureReason reason) {
  switch (reason) {
    case FailureReason::network:
      return kNetworkReason;
    case FailureReason::blocked:
      return kBlockedReason;
    case FailureReason::unrecognised:
      return kUnrecognisedReason;
    // none has no text, so it breaks out to the empty result.
    case FailureReason::none:
      break;
  }
  return {};
}

Text outcome_text_with_reason(const RowOutcome& outcome) {
  const Text reason = failure_reason_text(outcome.failure);
  // A failed row whose reason text is empty keeps its text as it is, without empty brackets.
  return outcome.kind == RowOutcome::Kind::failed && !reason.empty()
             ? outcome.text + " (" + reason + ")"
             : outcome.text;
}

Text failed_rows_advice(Marketplace marketplace, const std::vector<RowOutcome>& outcomes) {
  Text advice;
  // Blocked always comes before unrecognised, and network failures are never counted. For example,
  // 2 blocked rows and 1 unrecognised row give "2", open, blocked reason, close, blocked advice,
  // then the separator and "1" with the unrecognised parts.
  for (const FailureReason reason : {FailureReason::blocked, FailureReason::unrecognised}) {
    const long rows = rows_failed(outcomes, reason);
    if (rows > 0) {
      advice += (advice.empty() ? Text() : Text(kAdviceSeparator)) + std::to_string(rows) +
                kRowsFailedOpen + failure_reason_text(reason) + kRowsFailedClose +
                advice_for(marketplace, reason);
    }
  }
  return advice;
}

}  // namespace shop
