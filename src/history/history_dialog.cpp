// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_dialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <map>

#include "history/history_csv.h"
#include "history/history_recorder.h"
#include "history/history_store.h"
#include "history/history_summary.h"
#include "ui/gbk.h"
#include "ui/message.h"
#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// The size is passed along with the data, so a text holding a null byte is converted whole instead
// of stopping there.
QString utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Stored times are ISO 8601 texts with milliseconds; the chart's time axis takes its x values as
// milliseconds since the epoch.
qint64 chart_time(const CheckRecord& check) {
  return QDateTime::fromString(utf8(check.time), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// The table and the best label show the stored time in the user's local zone, to the minute.
QString local_time(const CheckRecord& check) {
  return QDateTime::fromString(utf8(check.time), Qt::ISODateWithMs)
      .toLocalTime()
      .toString("yyyy-MM-dd HH:mm");
}

// The records grouped by item address, each group oldest first, the groups in
// the order their items were first checked.
std::vector<std::vector<CheckRecord>> by_item(std::vector<CheckRecord> records) {
  // Records are taken by value so they can be moved into their groups.
  std::vector<std::vector<CheckRecord>> items;
  // Maps each item address to the position of its group in `items`.
  std::map<std::string, size_t> index;
  for (CheckRecord& record : records) {
    // emplace inserts only for an address not seen before, and then the new group's position is
    // the current size. For addresses A, B, A this gives A to 0 and B to 1, and the groups [A, A]
    // and [B].
    const auto [place, added] = index.emplace(record.item_address, items.size());
    if (added) {
      items.emplace_back();
    }
    items[place->second].push_back(std::move(record));
  }
  return items;
}

// How an item is named in the legend and the table: its item key, which tells
// items apart where their addresses share a long beginning.
QString item_name(const CheckRecord& check) {
  // Falls back to the address when the record has no item key.
  return utf8(check.item_key.empty() ? check.item_address : check.item_key);
}

// A step of 1, 2 or 5 times a power of ten that gives about five grid lines.
qreal grid_step(qreal range) {
  // For a range of 130: with power 1, every factor gives more than 6 steps; with power 10, 130/10
  // = 13 and 130/20 = 6.5 are too many, and 130/50 = 2.6 gives a step of 50. Any range of 6 or
  // less gives 1.
  for (qreal power = 1;; power *= 10) {
    for (const qreal factor : {1, 2, 5}) {
      if (range / (factor * power) <= 6) {
        return factor * power;
      }
    }
  }
}

QScatterSeries* marker_series(const QString& name, QScatterSeries::MarkerShape shape,
                              const QColor& color) {
  auto* series = new QScatterSeries();
  series->setName(name);
  series->setMarkerShape(shape);
  // Each marker is drawn in the given colour with a darker border of the same hue.
  series->setMarkerSize(11);
  series->setColor(color);
  series->setBorderColor(color.darker());
  return series;
}

}  // namespace

// The chart view starts with an empty chart so that fill_chart always has a previous chart to
// replace. Every widget must exist before the closing reload(), which reads the check box and
// fills the chart, table and label.
HistoryDialog::HistoryDialog(std::filesystem::path history, HistorySubject subject, QWidget* parent)
    : QDialog(parent), history_(std::move(history)), subject_(std::move(subject)) {
  setWindowTitle(from_gbk(kHistoryTitle) + " - " + utf8(subject_.keyword));
  setModal(false);
  resize(760, 620);

  chart_view_ = new QChartView(new QChart(), this);
  chart_view_->setRenderHint(QPainter::Antialiasing);
  chart_view_->setMinimumHeight(300);

  table_ = new QTableWidget(this);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->setVisible(false);
  table_->setWordWrap(false);

  best_ = new QLabel(this);
  whole_keyword_ = new QCheckBox(from_gbk(kHistorySameKeywordBox), this);
  // toggled is emitted only when the checked state changes, so show_whole_keyword causes a reload
  // only when it changes the view.
  connect(whole_keyword_, &QCheckBox::toggled, this, [this] { reload(); });
  auto* export_button = new QPushButton(from_gbk(kHistoryExportButton), this);
  auto* import_button = new QPushButton(from_gbk(kHistoryImportButton), this);
  connect(export_button, &QPushButton::clicked, this, [this] { export_csv(); });
  connect(import_button, &QPushButton::clicked, this, [this] { import_csv(); });

  auto* bar = new QHBoxLayout();
  bar->addWidget(best_, 1);
  bar->addWidget(whole_keyword_);
  bar->addWidget(export_button);
  bar->addWidget(import_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chart_view_, 3);
  layout->addLayout(bar);
  layout->addWidget(table_, 2);
  reload();
}

QChart* HistoryDialog::chart() const {
  return chart_view_->chart();
}

void HistoryDialog::show_whole_keyword(bool whole) {
  whole_keyword_->setChecked(whole);
}

void HistoryDialog::reload() {
  std::vector<CheckRecord> records;
  QString problem;
  try {
    // A missing file gives no store, so records stay empty and the label shows the no-records text
    // rather than a problem.
    if (auto store = HistoryStore::open_existing(history_)) {
      // With no item address the query returns every item under the keyword. The address is set
      // only for the single-item view.
      HistoryQuery query{subject_.marketplace, subject_.keyword, std::nullopt};
      if (!whole_keyword_->isChecked()) {
        query.item_address = subject_.item_address;
      }
      records = store->records(query);
    }
  } catch (const HistoryError& error) {
    problem = from_gbk(history_problem_message(error.problem()));
  }
  const std::vector<std::vector<CheckRecord>> items = by_item(records);
  fill_chart(items);
  fill_table(items);

  const std::optional<CheckRecord> best = best_check(records);
  // The label's text is chosen in this order: a problem, then no records, then no best check, then
  // the best check with its local time.
  if (!problem.isEmpty()) {
    best_->setText(problem);
  } else if (records.empty()) {
    best_->setText(from_gbk(kHistoryNoRecords));
  } else if (!best) {
    best_->setText(from_gbk(kHistoryNoBest));
  } else {
    best_->setText(from_gbk(kHistoryBestPrefix) + utf8(best->result_text) + " (" +
                   local_time(*best) + ")");
  }
}

// Each call builds a new chart instead of clearing the old one, then swaps it into the view.
void HistoryDialog::fill_chart(const std::vector<std::vector<CheckRecord>>& items) {
  auto* chart = new QChart();
  chart->legend()->setVisible(true);
  chart->legend()->setAlignment(Qt::AlignBottom);

  std::vector<CheckRecord> all;
  for (const auto& item : items) {
    all.insert(all.end(), item.begin(), item.end());
  }
  const auto bottom = static_cast<qreal>(not_within_rank(all));
  // Failed checks have a band of their own below the bottom edge.
  const qreal band = std::max<qreal>(2, bottom / 12);
  const qreal failed_row = bottom + band;

  auto* not_within = marker_series(
      from_gbk(kNotWithinPrefix + std::to_string(largest_page_count(all)) + kNotWithinSuffix),
      QScatterSeries::MarkerShapeTriangle, QColor(230, 140, 0));
  auto* failed = marker_series(from_gbk(kHistoryFailedLegend), QScatterSeries::MarkerShapeRectangle,
                               QColor(200, 30, 30));
  std::vector<QAbstractSeries*> series;
  for (const auto& item : items) {
    auto* line = new QLineSeries();
    line->setName(item_name(item.front()));
    line->setPointsVisible(true);
    QList<QPointF> points;
    // A failed check goes only into the failed series, so the item's line skips it. A check not
    // within the pages goes into both the line, at bottom, and the triangle series.
    for (const CheckRecord& check : item) {
      const auto x = static_cast<qreal>(chart_time(check));
      if (check.outcome == CheckOutcome::failed) {
        failed->append(x, failed_row);  // marked, and no line passes through it
      } else if (check.rank) {
        points.append({x, static_cast<qreal>(*check.rank)});
      } else {
        points.append({x, bottom});
        not_within->append(x, bottom);
      }
    }
    line->replace(points);
    series.push_back(line);
  }
  series.push_back(not_within);
  series.push_back(failed);

  auto* time_axis = new QDateTimeAxis();
  time_axis->setFormat("yyyy-MM-dd");
  time_axis->setTickCount(6);
  auto* rank_axis = new QValueAxis();
  rank_axis->setReverse(true);  // position 1 at the top
  // The axis reaches half a band past the failed row so the failed markers are not drawn on the
  // chart's edge.
  rank_axis->setRange(1, failed_row + band / 2);
  rank_axis->setLabelFormat("%d");
  rank_axis->setTickType(QValueAxis::TicksDynamic);
  // With anchor 0 and dynamic ticks, grid lines fall on multiples of the step. In the example
  // above they fall at 50 and 100.
  rank_axis->setTickAnchor(0);
  rank_axis->setTickInterval(grid_step(failed_row));
  rank_axis->setTitleText(from_gbk(kHistoryRankAxis));
  chart->addAxis(time_axis, Qt::AlignBottom);
  chart->addAxis(rank_axis, Qt::AlignLeft);
  // With no records the time axis keeps its default range.
  if (!all.empty()) {
    const qint64 first = chart_time(all.front());
    qint64 last = first;
    for (const CheckRecord& check : all) {
      last = std::max(last, chart_time(check));
    }
    // The margin is a fortieth of the time span, but at least one hour. A 40-day span gets one day
    // on each side, and a single check gets an hour on each side.
    const qint64 margin = std::max<qint64>((last - first) / 40, 3600 * 1000);
    time_axis->setRange(QDateTime::fromMSecsSinceEpoch(std::min(first, last) - margin),
                        QDateTime::fromMSecsSinceEpoch(last + margin));
  }
  // attachAxis needs both the series and the axes to belong to the chart already, hence addSeries
  // first.
  for (QAbstractSeries* one : series) {
    chart->addSeries(one);
    one->attachAxis(time_axis);
    one->attachAxis(rank_axis);
  }
  // The view is given the new chart before the old one is deleted, so it never holds a deleted
  // chart.
  QChart* previous = chart_view_->chart();
  chart_view_->setChart(chart);
  delete previous;
}

void HistoryDialog::fill_table(const std::vector<std::vector<CheckRecord>>& items) {
  struct Row {
    // Points into `items`, which outlives `rows` because it is a parameter held for the whole
    // call.
    const CheckRecord* check;
    std::string change;
  };
  std::vector<Row> rows;
  for (const auto& item : items) {
    const std::vector<std::string> changes = change_texts(item);
    for (size_t i = 0; i < item.size(); ++i) {
      rows.push_back({&item[i], changes[i]});
    }
  }
  // Times are compared as text. The stable sort keeps the per-item grouping order for equal times.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.check->time < b.check->time; });

  // The item column appears only when more than one item is shown.
  const bool several = items.size() > 1;
  QStringList headers = {from_gbk(kHistoryTimeHeader)};
  if (several) {
    headers << from_gbk(kHistoryItemHeader);
  }
  headers << from_gbk(kHistoryResultHeader) << from_gbk(kHistoryChangeHeader);
  // Repainting is held off while every cell is replaced, and clear() also drops the old headers.
  table_->setUpdatesEnabled(false);
  table_->clear();
  table_->setColumnCount(static_cast<int>(headers.size()));
  table_->setHorizontalHeaderLabels(headers);
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const CheckRecord& check = *rows[static_cast<size_t>(r)].check;
    QStringList cells = {local_time(check)};
    if (several) {
      cells << item_name(check);
    }
    cells << utf8(result_with_reason(check)) << utf8(rows[static_cast<size_t>(r)].change);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      table_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
  }
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(0, 130);
  // Column 1 is the item column when several items are shown, and otherwise the result column.
  table_->setColumnWidth(1, 120);
  table_->setUpdatesEnabled(true);
  if (!rows.empty()) {
    // Rows are oldest first, so scrolling to the bottom shows the newest check.
    table_->scrollToBottom();
  }
}

void HistoryDialog::export_csv() {
  const QString file =
      QFileDialog::getSaveFileName(this, from_gbk(kHistoryExportButton), QString(), "CSV (*.csv)");
  // An empty name means the file dialog was cancelled.
  if (file.isEmpty()) {
    return;
  }
  const CsvResult result = export_history_csv(history_, file.toStdString());
  show_message(result.ok ? kHistoryExported + std::to_string(result.records) : result.problem,
               kHistoryTitle, 64);
}

void HistoryDialog::import_csv() {
  const QString file =
      QFileDialog::getOpenFileName(this, from_gbk(kHistoryImportButton), QString(), "CSV (*.csv)");
  if (file.isEmpty()) {
    return;
  }
  const CsvResult result = import_history_csv(history_, file.toStdString());
  show_message(result.ok ? kHistoryImported + std::to_string(result.records) +
                               kHistoryAlreadyThere + std::to_string(result.skipped)
                         : result.problem,
               kHistoryTitle, 64);
  // Reloads so the imported records appear in the chart and table.
  reload();
}

HistoryDialog* open_history_dialog(const std::filesystem::path& history, HistorySubject subject,
                                   QWidget* parent) {
  auto* dialog = new HistoryDialog(history, std::move(subject), parent);
  // The dialog deletes itself when closed, so the returned pointer must not be used after that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return dialog;
}

}  // namespace shop
