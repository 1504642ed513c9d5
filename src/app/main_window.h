// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: builds the form, binds every control event to its handler and
// brings the window into its working state once it has been created.

#include <QWidget>

#include "alerts/background_delivery.h"
#include "app/app_state.h"
#include "app/directory_sharing.h"
#include "lists/list_file_watch.h"
#include "ranking/ranking_run.h"
#include "ui/main_form.h"

namespace shop {

class AlertObserver;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the form and runs the created handler; show() shows the window.
  explicit MainWindow(AppState& state);

  MainForm& form() { return form_; }
  AppState& state() { return state_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void bind_events();
  void on_created();
  void run_ranking_check_with_history();
  void on_page_changed();
  void open_help_page();
  void load_list_of_current_page();
  void edit_list(void (*command)(MainForm&));
  void show_list_as_on_disk(Marketplace marketplace);
  void on_list_file_changed(Marketplace marketplace);
  void show_last_check(Marketplace marketplace);
  void reload_history_dialogs();
  void send_alerts_before_leaving();

  AppState& state_;
  MainForm form_;
  RankingRunContext ranking_;
  DirectorySharing sharing_;
  ListFileWatch list_watch_;
  // The alerts of the run under way, until its digest is handed to alert_delivery_.
  AlertObserver* running_alerts_ = nullptr;
  // Last, so that a digest being sent is done before the rest goes.
  BackgroundDelivery alert_delivery_;
};

}  // namespace shop
