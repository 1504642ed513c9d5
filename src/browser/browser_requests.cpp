#include "browser/browser_requests.h"

#include <QHostAddress>
#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QUrl>
#include <QWebEngineCookieStore>

#include "ui/gbk.h"

namespace shop {
namespace {

// "name=value; name2=value2" as a browser's Cookie header holds them; pieces
// without a name are left out.
QList<QNetworkCookie> cookies_of(const Text& header) {
  QList<QNetworkCookie> cookies;
  for (const QByteArray& piece : QByteArray::fromStdString(header).split(';')) {
    const QByteArray pair = piece.trimmed();
    const qsizetype equals = pair.indexOf('=');
    if (equals > 0) {
      cookies.append(QNetworkCookie(pair.left(equals).trimmed(), pair.mid(equals + 1).trimmed()));
    }
  }
  return cookies;
}

QString host_of(const Text& address) {
  return QUrl::fromEncoded(QByteArray::fromStdString(address)).host();
}

// A domain cookie for a name with a dot, a host-only cookie for an address or a
// single-label host (a domain cookie would not be sent there).
void put_cookies(QWebEngineCookieStore& store, const QList<QNetworkCookie>& cookies,
                 const QString& host) {
  if (host.isEmpty()) {
    return;
  }
  const bool host_only = !QHostAddress(host).isNull() || !host.contains(QLatin1Char('.'));
  const QUrl origin(QStringLiteral("http://") + host + QLatin1Char('/'));
  for (QNetworkCookie cookie : cookies) {
    cookie.setPath(QStringLiteral("/"));
    if (!host_only) {
      cookie.setDomain(QLatin1Char('.') + host);
    }
    store.setCookie(cookie, origin);
  }
}

void use_proxy(const RequestSettings& requests) {
  if (requests.proxy_host.empty()) {
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    return;
  }
  Text host = requests.proxy_host;
  if (host.size() > 1 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const quint16 port = static_cast<quint16>(requests.proxy_port > 0 ? requests.proxy_port : 80);
  QNetworkProxy proxy(QNetworkProxy::HttpProxy, from_gbk(host), port, from_gbk(requests.proxy_user),
                      from_gbk(requests.proxy_password));
  QNetworkProxy::setApplicationProxy(proxy);
}

}  // namespace

void configure_browser_connection(QWebEngineProfile& profile, const RequestSettings& requests) {
  if (!requests.user_agent.empty()) {
    profile.setHttpUserAgent(from_gbk(requests.user_agent));
  }
  use_proxy(requests);
}

void configure_browser_requests(QWebEngineProfile& profile, const Settings& settings,
                                Marketplace marketplace) {
  const RequestSettings& requests = settings.requests;
  configure_browser_connection(profile, requests);
  const QList<QNetworkCookie> cookies = cookies_of(requests.cookie);
  if (cookies.isEmpty()) {
    return;
  }
  const bool taobao = marketplace == Marketplace::taobao;
  const std::vector<Text>& parts = settings.search_address_parts;
  const size_t search_part = taobao ? 3 : 0;
  QWebEngineCookieStore& store = *profile.cookieStore();
  put_cookies(store, cookies,
              from_gbk(taobao ? settings.taobao_domain : settings.paipai_domain).toLower());
  if (search_part < parts.size()) {
    const QString search_host = host_of(parts[search_part]);
    put_cookies(store, cookies, search_host);
  }
}

}  // namespace shop
