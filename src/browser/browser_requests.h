// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the requests of the browser carry, from the settings: the User-Agent, the
// proxy and the marketplace's cookies.

#include <QWebEngineProfile>

#include "config/settings.h"
#include "lists/marketplace.h"

namespace shop {

// Sets the profile's User-Agent (when configured) and the process's proxy.
void configure_browser_connection(QWebEngineProfile& profile, const RequestSettings& requests);

// The connection as above, and the configured cookies put into the profile's cookie
// store for the marketplace's domain and the host of its search address only.
void configure_browser_requests(QWebEngineProfile& profile, const Settings& settings,
                                Marketplace marketplace);

}  // namespace shop
