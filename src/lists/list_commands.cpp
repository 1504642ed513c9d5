// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_commands.h"

#include <string>

#include "lists/list_store.h"
#include "lists/tracking_lists.h"
#include "ui/control_text.h"
#include "ui/message.h"
#include "ui/open_in_browser.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// The message flags passed to show_message for an information message.
constexpr int kInformationFlags = 64;

// Columns of the list views, in the order of a tracked item: id, keyword, address.
constexpr int kIdColumn = 0;
constexpr int kKeywordColumn = 1;
constexpr int kAddressColumn = 2;

std::optional<TrackingList> list_of_current_page(const MainForm& form) {
  // Gives nothing for a page that holds no tracking list.
  return tracking_list_of_page(form, form.选择夹1->currentIndex());
}

}  // namespace

void add_tracked_item(MainForm& form) {
  const Text keyword = control_text(form.编辑框1);
  const Text address = control_text(form.编辑框2);
  // Checked before the page, so the message shows on any page.
  if (keyword.empty() || address.empty()) {
    show_message(kEmptyInputMessage, kHintTitle, kInformationFlags);
    return;
  }
  const auto list = list_of_current_page(form);
  if (!list) {
    return;
  }
  TrackingListView& view = *list->view;
  // The new row's index becomes its id.
  const int row = view.append_row();
  view.set_cell(row, kIdColumn, std::to_string(row));
  view.set_cell(row, kKeywordColumn, keyword);
  view.set_cell(row, kAddressColumn, address);
  // The whole list file is rewritten from the view after each change.
  save_list_file(view, list->file);
}

void delete_selected_item(MainForm& form) {
  const auto list = list_of_current_page(form);
  if (!list) {
    return;
  }
  const int selected = list->view->selected_row();
  // With no selection, selected_row gives a negative value and no row is removed.
  if (selected >= 0) {
    list->view->remove_row(selected);
  }
  save_list_file(*list->view, list->file);
}

void clear_tracking_list(MainForm& form) {
  const auto list = list_of_current_page(form);
  if (!list) {
    return;
  }
  list->view->remove_all_rows();
  save_list_file(*list->view, list->file);
}

void clear_inputs(MainForm& form) {
  set_control_text(form.编辑框1, "");
  set_control_text(form.编辑框2, "");
}

Text paipai_search_address(const Text& search_site, const Text& keyword) {
  // Only the keyword varies; it is URL-encoded, and the other query fields are fixed, with
  // PageNum=1 asking for the first page of results.
  return search_site + "/cgi-bin/comm_search1?KeyWord=" + url_encode(keyword) +
         "&sClassid=0&shoptype=&searchType=0&PTAG=20084.2.2&PageNum=1";
}

void open_paipai_search(const MainForm& form, const Text& search_site) {
  open_in_browser(paipai_search_address(search_site, control_text(form.编辑框1)));
}

void copy_row_back(MainForm& form, const TrackingListView& view) {
  const int row = view.selected_row();
  // A negative row means nothing is selected.
  if (row < 0) {
    return;
  }
  set_control_text(form.编辑框1, view.cell(row, kKeywordColumn));
  set_control_text(form.编辑框2, view.cell(row, kAddressColumn));
}

}  // namespace shop
