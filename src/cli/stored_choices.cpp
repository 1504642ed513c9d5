// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stored_choices.h"

#include <span>
#include <vector>

#include "config/control_state_rules.h"
#include "config/private_profile.h"
#include "ranking/sort_orders.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// One sort radio button as the control-state file names it: its key, the order it stands for, and
// whether the form starts with it checked.
struct StoredButton {
  const char* name;
  SortOrder order;
  bool selected_in_form;
};

// Each page's sort buttons in the window's form order, which is the restore order.
const StoredButton kPaipaiButtons[] = {
    {kPaipaiDefaultButton, SortOrder::default_order, true},
    {kPaipaiPriceButton, SortOrder::price, false},
    {kPaipaiSalesButton, SortOrder::sales, false},
    {kPaipaiPopularityButton, SortOrder::popularity, false},
    {kPaipaiCreditButton, SortOrder::credit, false},
};
// Both pages start with only their default button checked, so that is the selection when the file
// stores nothing.
const StoredButton kTaobaoButtons[] = {
    {kTaobaoPopularityButton, SortOrder::popularity, false},
    {kTaobaoPriceButton, SortOrder::price, false},
    {kTaobaoDefaultButton, SortOrder::default_order, true},
    {kTaobaoSalesButton, SortOrder::sales, false},
    {kTaobaoTotalPriceButton, SortOrder::total_price, false},
    {kTaobaoCreditButton, SortOrder::credit, false},
};

}  // namespace

// Reads the page-count box from the combo-box section, falling back to kDefaultPageCount when the
// key is absent.
Text stored_page_count_text(const std::filesystem::path& control_state_file) {
  return read_profile_string(control_state_file, kComboBoxSection, kPageCountBoxName,
                             kDefaultPageCount);
}

Text stored_sort_text(const std::filesystem::path& control_state_file, Marketplace marketplace) {
  const std::span<const StoredButton> buttons = marketplace == Marketplace::paipai
                                                    ? std::span<const StoredButton>(kPaipaiButtons)
                                                    : std::span<const StoredButton>(kTaobaoButtons);
  // selected starts as the form's initial state and is updated button by button, the way the
  // window restores its buttons.
  std::vector<bool> selected;
  for (const StoredButton& button : buttons) {
    selected.push_back(button.selected_in_form);
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Each missing key falls back to the button's state at that moment, which an earlier stored
    // true may already have cleared.
    const Text stored = read_profile_string(control_state_file, kRadioButtonSection,
                                            buttons[i].name, selected[i] ? kTrueText : kFalseText);
    // A stored true clears every button and selects this one; a false only clears this one.
    // Example, Taobao with only popularity stored true: popularity clears default, default's
    // missing key then reads false, and popularity is returned.
    if (text_to_bool(stored)) {
      selected.assign(selected.size(), false);
      selected[i] = true;
    } else {
      selected[i] = false;
    }
  }
  // The first selected button in form order wins, and a missing sort_text gives empty text.
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (selected[i]) {
      return sort_text(marketplace, buttons[i].order).value_or(Text());
    }
  }
  // Reached only when every button ended false, for example when the file stores false for the
  // default button and true for none.
  return sort_text(marketplace, SortOrder::default_order).value_or(Text());
}

}  // namespace shop
