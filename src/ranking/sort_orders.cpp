// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/sort_orders.h"

#include <array>

namespace shop {
namespace {

// A null `paipai` marks an order Paipai lacks. An empty `taobao` string instead means the order
// exists but adds nothing to the address.
struct SortEntry {
  SortOrder order;
  std::string_view name;
  const char* paipai;  // null: no such order
  const char* taobao;
};

// Each of the six orders has one row. The names here and the list in `sort_order_names` are kept
// by hand and must match.
constexpr std::array<SortEntry, 6> kSortEntries = {{
    {SortOrder::default_order, "default", "77", ""},
    {SortOrder::popularity, "popularity", "21", "&sort=renqi-desc"},
    {SortOrder::sales, "sales", "24", "&sort=sale-desc"},
    {SortOrder::price, "price", "6", "&sort=price-asc"},
    {SortOrder::credit, "credit", "9", "&sort=credit-desc"},
    {SortOrder::total_price, "total", nullptr, "&sort=total-asc"},
}};

}  // namespace

std::optional<Text> sort_text(Marketplace marketplace, SortOrder order) {
  for (const SortEntry& entry : kSortEntries) {
    if (entry.order == order) {
      const char* text = marketplace == Marketplace::paipai ? entry.paipai : entry.taobao;
      // Only null becomes none. The empty Taobao text of the default order comes back as a
      // present, empty parameter.
      return text == nullptr ? std::nullopt : std::optional<Text>(text);
    }
  }
  // Reached only for a value outside the table's six orders.
  return std::nullopt;
}

std::optional<SortOrder> sort_order_named(std::string_view name) {
  for (const SortEntry& entry : kSortEntries) {
    if (entry.name == name) {
      return entry.order;
    }
  }
  return std::nullopt;
}

const char* sort_order_names() {
  return "default, popularity, sales, price, credit, total";
}

}  // namespace shop
