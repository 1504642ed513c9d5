// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The past checks of a row as the rank history holds them. This is the one place
// where the alerts read the history store.

#include <filesystem>
#include <memory>

#include "alerts/past_checks.h"

namespace shop {

class HistoryStore;

class HistoryPastChecks : public PastCheckSource {
 public:
  explicit HistoryPastChecks(std::filesystem::path file);
  ~HistoryPastChecks() override;

  // Records of the same marketplace, keyword and item key. A missing history, or one
  // that cannot be read, knows nothing: no row is then worth an alert.
  PastChecks past_checks(Marketplace marketplace, const Text& keyword,
                         const Text& item_key) override;

 private:
  std::filesystem::path file_;
  std::unique_ptr<HistoryStore> store_;
  bool unusable_ = false;
};

}  // namespace shop
