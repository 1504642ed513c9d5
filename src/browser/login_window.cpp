// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/login_window.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include "browser/browser_engine.h"
#include "browser/browser_requests.h"
#include "ui/gbk.h"
#include "web/system_texts.h"

namespace shop {

LoginWindow::LoginWindow(const Settings& settings, Marketplace marketplace, QWidget* parent)
    : QWidget(parent) {
  const bool taobao = marketplace == Marketplace::taobao;
  setWindowTitle(from_gbk(taobao ? kTaobaoLoginTitle : kPaipaiLoginTitle));
  resize(1000, 760);

  // The window uses the same profile the browser runs use, so the cookies the login leaves serve
  // them. Only the User-Agent and proxy are applied here, not the configured cookies.
  QWebEngineProfile& profile = browser_profile();
  configure_browser_connection(profile, settings.requests);
  host_ = new QLabel(this);
  host_->setObjectName(QStringLiteral("登录页主机"));
  auto* hint = new QLabel(from_gbk(kLoginWindowHint), this);
  view_ = new QWebEngineView(this);
  // The page is a child of the view, so it goes when the window goes, which must be before the
  // profile closes.
  view_->setPage(new QWebEnginePage(&profile, view_));
  connect(view_, &QWebEngineView::urlChanged, host_,
          [this](const QUrl& address) { host_->setText(address.host()); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(host_);
  layout->addWidget(hint);
  layout->addWidget(view_, 1);

  const Text& login_page = taobao ? settings.taobao_login_page : settings.paipai_login_page;
  // The configured address is taken as already percent-encoded bytes.
  view_->load(QUrl::fromEncoded(QByteArray::fromStdString(login_page)));
}

LoginWindow* open_login_window(const Settings& settings, Marketplace marketplace) {
  auto* window = new LoginWindow(settings, marketplace);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  return window;
}

void run_login_window(const Settings& settings, Marketplace marketplace) {
  {
    LoginWindow window(settings, marketplace);
    window.show();
    // Closing the window hides it.
    while (window.isVisible()) {
      // WaitForMoreEvents sleeps until an event arrives rather than spinning while the window is
      // open.
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }  // its page goes before the profile
  // This runs only after the block has destroyed the window, its view and its page.
  close_browser_profile();
}

}  // namespace shop
