// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What is known of a row from before this run: the rank history as the alert rules
// see it. The rules only need plain values; where they come from is the caller's.

#include <optional>

#include "lists/marketplace.h"
#include "ranking/ranking_engine.h"
#include "web/text.h"

namespace shop {

struct PastChecks {
  bool any = false;          // the row was checked before
  bool last_failed = false;  // its most recent check failed
  // Its most recent check that did not fail: found or not within N pages.
  std::optional<RowOutcome> last_seen;
};

// The past checks of one item under one keyword. Never throws: a history that
// cannot be read knows nothing.
class PastCheckSource {
 public:
  virtual ~PastCheckSource() = default;
  virtual PastChecks past_checks(Marketplace marketplace, const Text& keyword,
                                 const Text& item_key) = 0;
};

}  // namespace shop
