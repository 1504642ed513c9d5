// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/login_menu.h"

#include "browser/login_window.h"
#include "ui/gbk.h"
#include "ui/tracking_list_view.h"
#include "web/system_texts.h"

namespace shop {

void add_login_menu(TrackingListView& view, Marketplace marketplace, const Settings& settings) {
  const Text& text =
      marketplace == Marketplace::taobao ? kTaobaoLoginMenuItem : kPaipaiLoginMenuItem;
  // The settings are captured by reference, hence the header's rule that they outlive the view.
  // The row number is ignored, and each click opens a new window.
  view.add_menu_entry(
      from_gbk(text), [&settings, marketplace](int) { open_login_window(settings, marketplace); },
      false);
}

}  // namespace shop
