// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/address_host.h"

#include <algorithm>
#include <cctype>

namespace shop {
namespace {

Text lower_case(Text text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The part after the scheme and before the path, query or fragment.
Text authority_of(const Text& address) {
  const Text lowered = lower_case(text_left(address, 8));
  size_t start = 0;
  if (lowered.rfind("http://", 0) == 0) {
    start = 7;
  } else if (lowered.rfind("https://", 0) == 0) {
    start = 8;
  } else {
    return {};
  }
  // A backslash ends the authority for a browser but not for every client: an
  // address holding one before the path is taken as having no host.
  const size_t end = address.find_first_of("/?#", start);
  return address.substr(start, end == Text::npos ? Text::npos : end - start);
}

bool is_port(const Text& text) {
  return !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == Text::npos &&
         std::stoi(text) <= 65535;
}

}  // namespace

bool is_plain_host(const Text& host) {
  return !host.empty() && host.front() != '.' && host.back() != '.' &&
         host.find_first_not_of(
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") == Text::npos &&
         host.find("..") == Text::npos;
}

Text address_host(const Text& address) {
  const Text authority = authority_of(address);
  const size_t colon = authority.find(':');
  const Text host = authority.substr(0, colon);
  if (!is_plain_host(host) || (colon != Text::npos && !is_port(authority.substr(colon + 1)))) {
    return {};
  }
  return lower_case(host);
}

bool host_in_domain(const Text& host, const Text& domain) {
  const Text name = lower_case(domain.rfind('.', 0) == 0 ? domain.substr(1) : domain);
  const Text lowered = lower_case(host);
  if (name.empty() || lowered.empty()) {
    return false;
  }
  return lowered == name ||
         (lowered.size() > name.size() &&
          lowered.compare(lowered.size() - name.size() - 1, Text::npos, "." + name) == 0);
}

}  // namespace shop
