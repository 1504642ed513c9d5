// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One digest per run: the rows whose check is worth an alert, most important first,
// and the texts every channel builds its message from.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "alerts/alert_rules.h"
#include "lists/marketplace.h"
#include "ranking/ranking_engine.h"
#include "web/text.h"

namespace shop {

struct RowAlert {
  AlertKind kind = AlertKind::failed;
  Text keyword;  // GBK, as in the list
  Text item_address;
  Text item_key;
  std::optional<RowOutcome> before;  // the last check that saw the item's position
  RowOutcome now;
  std::optional<std::int64_t> rank_before;  // overall positions, when found
  std::optional<std::int64_t> rank_now;

  // Places fallen (positive) or climbed (negative); 0 unless found both times.
  std::int64_t change() const;
};

struct Digest {
  Marketplace marketplace = Marketplace::paipai;
  std::vector<RowAlert> alerts;  // most important first: see order_by_importance

  bool empty() const { return alerts.empty(); }
  std::size_t failure_count() const;
  std::size_t move_count() const { return alerts.size() - failure_count(); }
};

// Fell out and came back, page changes, large moves, failures; within each kind the
// larger move first, else as listed.
void order_by_importance(std::vector<RowAlert>& alerts);

// The digest in UTF-8: a title ("店长软件: 淘宝排名 3 项变化") and one line per
// moved row ("连衣裙 · 宝贝 123456: 1页第3个 → 2页第5个 (↓42)"), then one line for
// all failed rows. Texts from the list are put on one line each.
struct DigestText {
  std::string title;
  std::vector<std::string> lines;
};
DigestText digest_text(const Digest& digest);

// The lines joined by line feeds, as many as fit into `byte_limit` bytes together
// with a last line that says how many were left out.
std::string fitted_lines(const std::vector<std::string>& lines, std::size_t byte_limit);

// A digest of made-up rows, for trying the channels out.
Digest sample_digest();

}  // namespace shop
