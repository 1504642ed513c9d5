// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A browser page that loads result pages and nothing else: the page's own scripts
// may not take it elsewhere or open windows, and what they write to the console
// stays there.

#include <QWebEnginePage>

namespace shop {

class ResultPage : public QWebEnginePage {
  Q_OBJECT

 public:
  explicit ResultPage(QWebEngineProfile* profile, QObject* parent = nullptr);

 signals:
  // The main frame goes to `address`: the one asked for, or a redirect of it.
  void address_entered(const QUrl& address);
  // The page tried to leave the address it was given (a script, a link, a form) or to
  // open another window; it stays where it is.
  void left_its_address();

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
};

}  // namespace shop
