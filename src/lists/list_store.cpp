// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/list_store.h"

#include "lists/file_reports.h"
#include "lists/list_file.h"
#include "web/file_store.h"

namespace shop {

// The read's problems are reported first, and the rows it returned are then appended. A bad_alloc
// while appending is swallowed, so loading never passes it on to the caller.
void load_list_file(TrackingListView& view, const std::filesystem::path& path) {
  const ListFileRead list = read_list_file(path);
  report_file_problem(path, list.file_problem, kListFileSizeLimit, kListNotLoadedText);
  if (list.too_many_rows) {
    report_too_many_rows(path, kListRowLimit, kListNotLoadedText);
  }
  try {
    view.append_rows(list.rows);
  } catch (const std::bad_alloc&) {
  }
}

std::vector<TrackedItem> rows_of(const TrackingListView& view) {
  // The vector is sized to the row count up front, and each item is then filled cell by cell,
  // column by column, from the view's text.
  std::vector<TrackedItem> rows(static_cast<size_t>(view.row_count()));
  for (int row = 0; row < view.row_count(); ++row) {
    for (int column = 0; column < static_cast<int>(TrackedItem().size()); ++column) {
      rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = view.cell(row, column);
    }
  }
  return rows;
}

void save_list_file(const TrackingListView& view, const std::filesystem::path& path) {
  try {
    // The rows and their text are built before replace_file_contents runs, so a bad_alloc while
    // building them never reaches the file.
    replace_file_contents(path, format_list_text(rows_of(view)));
  } catch (const std::bad_alloc&) {
    // The file keeps what it held.
  }
}

bool reload_changed_list_file(TrackingListView& view, const std::filesystem::path& path) {
  try {
    const ListFileRead list = read_list_file(path);
    // A missing file is accepted like a good one, so the view takes whatever rows the read gives
    // for it. Any other problem, or too many rows, leaves the view as it is.
    const bool readable =
        list.file_problem == FileProblem::none || list.file_problem == FileProblem::missing;
    if (!readable || list.too_many_rows || list.rows == rows_of(view)) {
      return false;
    }
    // The view is emptied first so that it ends with only the file's rows, not the old rows
    // followed by the new ones.
    view.remove_all_rows();
    view.append_rows(list.rows);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace shop
