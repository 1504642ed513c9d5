// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/browser_requests.h"

#include <QHostAddress>
#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QUrl>
#include <QWebEngineCookieStore>

#include "ui/gbk.h"

namespace shop {
namespace {

// A domain cookie for a name with a dot, a host-only cookie for an address or a
// single-label host (a domain cookie would not be sent there).
void put_cookies(QWebEngineCookieStore& store, const std::vector<CookiePair>& cookies,
                 const QString& host) {
  if (host.isEmpty()) {
    return;
  }
  const bool host_only = !QHostAddress(host).isNull() || !host.contains(QLatin1Char('.'));
  // The store ties each cookie to this origin, always plain http at the root, whatever scheme the
  // marketplace later uses.
  const QUrl origin(QStringLiteral("http://") + host + QLatin1Char('/'));
  for (const CookiePair& pair : cookies) {
    QNetworkCookie cookie(QByteArray::fromStdString(pair.name),
                          QByteArray::fromStdString(pair.value));
    cookie.setPath(QStringLiteral("/"));
    if (!host_only) {
      // The leading dot lets the cookie match the host and every name below it, so ".example.com"
      // is also sent to "s.example.com".
      cookie.setDomain(QLatin1Char('.') + host);
    }
    store.setCookie(cookie, origin);
  }
}

void use_proxy(const RequestSettings& requests) {
  // An empty proxy host resets the process-wide proxy to none, so settings without a proxy undo
  // one that an earlier call set.
  if (requests.proxy_host.empty()) {
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    return;
  }
  Text host = requests.proxy_host;
  // Brackets around an IPv6 literal are stripped because the proxy takes the bare address: "[::1]"
  // becomes "::1".
  if (host.size() > 1 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  // A port of zero or below falls back to 80.
  const quint16 port = static_cast<quint16>(requests.proxy_port > 0 ? requests.proxy_port : 80);
  QNetworkProxy proxy(QNetworkProxy::HttpProxy, from_gbk(host), port, from_gbk(requests.proxy_user),
                      from_gbk(requests.proxy_password));
  // The application proxy is process-wide, so it covers every page of every profile; ResultPage
  // reads its user and password back when a page is asked for proxy credentials.
  QNetworkProxy::setApplicationProxy(proxy);
}

}  // namespace

void configure_browser_connection(QWebEngineProfile& profile, const RequestSettings& requests) {
  // An empty User-Agent leaves the profile's current one in place.
  if (!requests.user_agent.empty()) {
    profile.setHttpUserAgent(from_gbk(requests.user_agent));
  }
  use_proxy(requests);
}

void configure_browser_requests(QWebEngineProfile& profile, const Settings& settings,
                                Marketplace marketplace) {
  const RequestSettings& requests = settings.requests;
  configure_browser_connection(profile, requests);
  const MarketplaceCookies all = marketplace_cookies(settings);
  // Any marketplace other than taobao takes the paipai cookies.
  const DomainCookies& mine = marketplace == Marketplace::taobao ? all.taobao : all.paipai;
  const std::vector<CookiePair> cookies = cookie_pairs(mine.cookies);
  // Every listed domain gets the same cookie pairs, lowercased first.
  for (const Text& domain : mine.domains) {
    put_cookies(*profile.cookieStore(), cookies, from_gbk(domain).toLower());
  }
}

}  // namespace shop
