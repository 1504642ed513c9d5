// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry "排名历史…" of a tracking list's context menu: it opens the history
// dialog of the item of the row under the pointer.

#include <string_view>

namespace shop {

class TrackingListView;

// `marketplace` is "paipai" or "taobao", the marketplace of the list.
void add_history_menu(TrackingListView& view, std::string_view marketplace);

}  // namespace shop
