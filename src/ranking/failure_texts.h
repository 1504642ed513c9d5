// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user reads about failed rows: the reason beside "查询失败", and after a run
// the one piece of advice for rows that failed on pages that were no result pages.

#include <vector>

#include "lists/marketplace.h"
#include "ranking/row_outcome.h"
#include "web/text.h"

namespace shop {

// "登录页", "页面无法识别", "无法获取页面"; empty for none.
Text failure_reason_text(FailureReason reason);

// "查询失败 (登录页)" for a failed row; the outcome's text as it stands otherwise.
Text outcome_text_with_reason(const RowOutcome& outcome);

// For the rows that failed on a login or verification page and those that failed on a
// page the rules do not understand: how many, why, and what to do, one sentence for
// each reason, on one line. Empty when no row failed that way.
Text failed_rows_advice(Marketplace marketplace, const std::vector<RowOutcome>& outcomes);

}  // namespace shop
