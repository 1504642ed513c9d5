// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tracking_list_view.h"

#include <QHeaderView>
#include <QMenu>

#include "ui/gbk.h"

namespace shop {
namespace {

// A cell shows at most this many bytes of its text, cut where a character begins.
constexpr size_t kShownBytes = 1024;

// Bytes of 0x80 and above are taken as the lead byte of a two-byte GBK character and stepped over
// in pairs. If the last step lands past the limit, the cut moves back before that character: a
// lead byte at 1023 makes end 1025, so only 1023 bytes are shown. An ellipsis is then appended.
// The loop only indexes below 1024, and the text is longer than that here.
QString shown_text(const Text& text) {
  if (text.size() <= kShownBytes) {
    return from_gbk(text);
  }
  size_t end = 0;
  while (end < kShownBytes) {
    end += static_cast<unsigned char>(text[end]) >= 0x80 ? 2 : 1;
  }
  return from_gbk(text.substr(0, end > kShownBytes ? end - 2 : end)) + QChar(0x2026);
}

// A row that keeps the exact bytes of its cells and makes the shown texts from them
// when the view asks: a long list costs no conversion for the rows never shown, and
// a huge cell shows only its beginning.
class TrackingListItem : public QTreeWidgetItem {
 public:
  // The cells start empty, one for each column the view had when the row was made.
  explicit TrackingListItem(int columns)
      : QTreeWidgetItem(UserType), cells_(static_cast<size_t>(columns)) {}

  // A column past the stored cells reads as empty text.
  Text cell(int column) const {
    return static_cast<size_t>(column) < cells_.size() ? cells_[static_cast<size_t>(column)]
                                                       : Text();
  }
  void set_cell(int column, const Text& text) {
    if (static_cast<size_t>(column) >= cells_.size()) {
      cells_.resize(static_cast<size_t>(column) + 1);
    }
    cells_[static_cast<size_t>(column)] = text;
    // data() reads cells_ rather than Qt's stored values, so the view is told here to redraw the
    // row.
    emitDataChanged();
  }

  QVariant data(int column, int role) const override {
    // Only the display text comes from cells_; every other role keeps the base item's behaviour.
    if (role == Qt::DisplayRole && column >= 0 && static_cast<size_t>(column) < cells_.size()) {
      return shown_text(cells_[static_cast<size_t>(column)]);
    }
    return QTreeWidgetItem::data(column, role);
  }

 private:
  std::vector<Text> cells_;
};

TrackingListItem* row_item(QTreeWidgetItem* item) {
  // Null for any item not made by new_item, and every caller then does nothing.
  return dynamic_cast<TrackingListItem*>(item);
}

}  // namespace

TrackingListView::TrackingListView(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setSortingEnabled(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  connect(this, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item, int) { emit row_activated(indexOfTopLevelItem(item)); });
}

void TrackingListView::set_columns(const std::vector<Column>& columns) {
  QStringList headers;
  for (const Column& column : columns) {
    headers << from_gbk(column.header);
  }
  // Widths are set after the column count, so each index below exists.
  setColumnCount(static_cast<int>(columns.size()));
  setHeaderLabels(headers);
  for (size_t i = 0; i < columns.size(); ++i) {
    setColumnWidth(static_cast<int>(i), columns[i].width);
  }
}

QTreeWidgetItem* TrackingListView::new_item() const {
  return new TrackingListItem(column_count());
}

void TrackingListView::set_item_cell(QTreeWidgetItem* item, int column, const Text& text) {
  if (TrackingListItem* row = row_item(item)) {
    row->set_cell(column, text);
  }
}

void TrackingListView::add_items(const QList<QTreeWidgetItem*>& items) {
  addTopLevelItems(items);
}

int TrackingListView::append_row() {
  addTopLevelItem(new_item());
  return row_count() - 1;
}

Text TrackingListView::cell(int row, int column) const {
  const TrackingListItem* item = row_item(topLevelItem(row));
  // Cells stored past the current column count read as empty.
  if (item == nullptr || column < 0 || column >= column_count()) {
    return {};
  }
  return item->cell(column);
}

void TrackingListView::set_cell(int row, int column, const Text& text) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (item == nullptr || column < 0 || column >= column_count()) {
    return;
  }
  set_item_cell(item, column, text);
}

void TrackingListView::remove_row(int row) {
  // An out-of-range row makes takeTopLevelItem return null, and deleting null does nothing.
  delete takeTopLevelItem(row);
  // The view would move the selection on to the next row by itself; a removal leaves
  // no row selected, so that a second delete removes nothing.
  selectionModel()->clear();
}

void TrackingListView::remove_all_rows() {
  clear();
}

int TrackingListView::selected_row() const {
  const QList<QTreeWidgetItem*> items = selectedItems();
  // Single selection means the first selected item is the only one.
  return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void TrackingListView::select_row(int row) {
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    setCurrentItem(item);
  }
}

void TrackingListView::add_menu_entry(const QString& text, std::function<void(int row)> handler,
                                      bool needs_row) {
  // The menu policy and the signal connection are made once, with the first entry, so the menu
  // does not open twice per click.
  if (menu_entries_.empty()) {
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { open_menu(position); });
  }
  menu_entries_.push_back({text, std::move(handler), needs_row});
}

void TrackingListView::open_menu(const QPoint& position) {
  QTreeWidgetItem* item = itemAt(position);
  const int row = item != nullptr ? indexOfTopLevelItem(item) : -1;
  auto* menu = new QMenu(this);
  // popup() does not block, so the menu frees itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const MenuEntry& entry : menu_entries_) {
    // Below the rows (row -1), only entries that work without a row are offered.
    if (row >= 0 || !entry.needs_row) {
      connect(menu->addAction(entry.text), &QAction::triggered, this,
              [handler = entry.handler, row] { handler(row); });
    }
  }
  // With nothing to offer, no empty menu is shown.
  if (menu->isEmpty()) {
    delete menu;
    return;
  }
  menu->popup(viewport()->mapToGlobal(position));
}

}  // namespace shop
