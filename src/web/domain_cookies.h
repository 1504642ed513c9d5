// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A seller's cookies and the domains they belong to. The page fetch hands them to
// the HTTP client's cookie engine, which sends them only to hosts of those domains,
// over redirects too; no request carries them as a header of its own.

#include <vector>

#include "web/text.h"

namespace shop {

struct DomainCookies {
  Text cookies;               // "name=value; name2=value2", as a browser's Cookie header
  std::vector<Text> domains;  // each domain with every host inside it
};

struct CookiePair {
  Text name;
  Text value;
};

// The pairs of a Cookie header text, in their order, spaces around each trimmed. A
// piece without a name, or with a control byte or a tab, is left out.
std::vector<CookiePair> cookie_pairs(const Text& cookies);

// The cookie-engine lines (the client's cookie-file format) of session cookies for
// `domain`: with `include_subdomains` for the domain and every host inside it, else
// for that host alone. Sent over http and https alike. None for a domain that is
// not a plain host name.
std::vector<Text> cookie_engine_lines(const Text& cookies, const Text& domain,
                                      bool include_subdomains);

}  // namespace shop
