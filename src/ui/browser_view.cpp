// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser_view.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>
#include <thread>

#include "ui/open_in_browser.h"
#include "web/page_fetch.h"

namespace shop {

BrowserView::BrowserView(QWidget* parent) : QTextBrowser(parent) {
  // Clicking a link does not load it into the view; the `anchorClicked` handler below hands it to
  // the system browser.
  setOpenLinks(false);
  setFrameShape(QFrame::NoFrame);
  connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
    const QByteArray encoded = url.toEncoded();
    open_in_browser(Text(encoded.constData(), static_cast<size_t>(encoded.size())));
  });
}

void BrowserView::navigate(const Text& address) {
  address_ = address;
  // Bumping the generation before any fetch starts makes pages from earlier navigations stale when
  // they arrive.
  ++generation_;
  // A `rfind` at position 0 is a prefix test. Addresses other than http(s), such as resources or
  // files, are loaded by the text browser itself.
  if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) {
    fetch_in_background(address);
    return;
  }
  const QByteArray encoded(address.data(), static_cast<qsizetype>(address.size()));
  setSource(QUrl::fromEncoded(encoded, QUrl::TolerantMode));
}

void BrowserView::fetch_in_background(const Text& address) {
  // The thread is detached, so destroying the view does not wait for the fetch. The `QPointer`
  // becomes null once the view is gone.
  std::thread([address, generation = generation_, view = QPointer<BrowserView>(this)] {
    PageRequest request;
    request.address = address;
    std::string body = fetch_page(request);
    // A queued call on the application object runs `show_fetched` on the GUI thread, where the
    // view may be touched.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [view, generation, body = std::move(body)] {
          if (view) {
            view->show_fetched(generation, body);
          }
        },
        Qt::QueuedConnection);
  }).detach();
}

void BrowserView::show_fetched(unsigned generation, const std::string& body) {
  // A stale or empty body is dropped, so the view keeps what it showed.
  if (generation != generation_ || body.empty()) {
    return;
  }
  const QByteArrayView bytes(body.data(), static_cast<qsizetype>(body.size()));
  // The encoding is taken from the HTML itself. When none can be found, the bytes are read as
  // UTF-8.
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  setHtml(decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes));
}

}  // namespace shop
