// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window in which a seller logs in to a marketplace: a browser page of the
// profile the browser fetch mode uses, opened on the marketplace's login page. What
// the seller's login leaves in the profile (its cookies) serves the later runs.

#include <QLabel>
#include <QWebEngineView>
#include <QWidget>

#include "config/settings.h"
#include "lists/marketplace.h"

namespace shop {

class LoginWindow : public QWidget {
  Q_OBJECT

 public:
  LoginWindow(const Settings& settings, Marketplace marketplace, QWidget* parent = nullptr);

  QWebEngineView& view() { return *view_; }

 private:
  QLabel* host_ = nullptr;
  QWebEngineView* view_ = nullptr;
};

// Opens the login window of the marketplace beside the main window; it deletes
// itself when closed.
LoginWindow* open_login_window(const Settings& settings, Marketplace marketplace);

// Shows the login window and returns when the seller has closed it, with the
// profile closed again (for the command line).
void run_login_window(const Settings& settings, Marketplace marketplace);

}  // namespace shop
