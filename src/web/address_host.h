// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host an http or https address leads to, read the way an HTTP client reads it,
// and whether a host belongs to a domain.

#include "web/text.h"

namespace shop {

// The host of "http://host[:port]/..." or "https://...", in lower case. Empty when the
// address has another scheme, carries credentials ("user@"), or a host that is not
// plain letters, digits, dots and hyphens (percent escapes, backslashes, bytes of
// another script): such an address is no address of a known host.
Text address_host(const Text& address);

// A host name of letters, digits, dots and hyphens, neither starting nor ending
// with a dot.
bool is_plain_host(const Text& host);

// The host is the domain itself or a host inside it ("s.taobao.com" in "taobao.com"),
// letter case ignored. An empty domain holds no host.
bool host_in_domain(const Text& host, const Text& domain);

}  // namespace shop
