// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_menu.h"

#include "history/history_dialog.h"
#include "history/history_store.h"
#include "ui/gbk.h"
#include "ui/tracking_list_view.h"
#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {

void add_history_menu(TrackingListView& view, std::string_view marketplace) {
  // The view is captured by reference and must outlive its menu entry. The marketplace is copied
  // because the string_view may not outlive this call.
  view.add_menu_entry(
      from_gbk(kHistoryMenuItem), [&view, name = std::string(marketplace)](int row) {
        // Cells 1 and 2 are the row's keyword and item address in GBK, converted because the store
        // keeps UTF-8. The history path is looked up at each click.
        open_history_dialog(history_file(),
                            {name, gbk_to_utf8(view.cell(row, 1)), gbk_to_utf8(view.cell(row, 2))},
                            view.window());
      });
}

}  // namespace shop
