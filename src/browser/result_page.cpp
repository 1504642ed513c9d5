// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/result_page.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QWebEngineSettings>

namespace shop {

ResultPage::ResultPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
  QWebEngineSettings* page_settings = settings();
  // A window the page opens reaches createWindow, which refuses it and ends the load.
  page_settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  page_settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  page_settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  page_settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
  page_settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  page_settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
  // Nobody looks at the page, but it must render as if somebody did.
  setVisible(true);
  connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator, const QString&) {
            const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
            authenticator->setUser(proxy.user());
            authenticator->setPassword(proxy.password());
          });
}

bool ResultPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
  if (!is_main_frame) {
    return true;
  }
  // Loads the tool asks for arrive as typed; the server's redirects of them follow.
  if (type == NavigationTypeTyped || type == NavigationTypeRedirect) {
    emit address_entered(url);
    return true;
  }
  emit left_its_address();
  return false;
}

QWebEnginePage* ResultPage::createWindow(WebWindowType) {
  emit left_its_address();
  return nullptr;
}

void ResultPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                          const QString&) {}

}  // namespace shop
