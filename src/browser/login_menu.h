// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry "登录淘宝…" / "登录拍拍…" of a tracking list's context menu: it opens the
// login window of the list's marketplace.

#include "config/settings.h"
#include "lists/marketplace.h"

namespace shop {

class TrackingListView;

// `settings` must outlive the view.
void add_login_menu(TrackingListView& view, Marketplace marketplace, const Settings& settings);

}  // namespace shop
