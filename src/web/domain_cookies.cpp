// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/domain_cookies.h"

#include "web/address_host.h"

namespace shop {
namespace {

// Only spaces are trimmed, and an all-space text becomes empty.
Text trimmed(const Text& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == Text::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool has_control_byte(const Text& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Every byte below 0x20 counts, tab included, as does 0x7f.
    if (byte < 0x20 || byte == 0x7f) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<CookiePair> cookie_pairs(const Text& cookies) {
  std::vector<CookiePair> pairs;
  for (const Text& piece : split_text(cookies, ";")) {
    const size_t equals = piece.find('=');
    // A piece without '=' or with a control byte is skipped whole.
    if (equals == Text::npos || has_control_byte(piece)) {
      continue;
    }
    CookiePair pair{trimmed(piece.substr(0, equals)), trimmed(piece.substr(equals + 1))};
    // A name empty after trimming, as in " =x", drops the pair.
    if (!pair.name.empty()) {
      pairs.push_back(std::move(pair));
    }
  }
  return pairs;
}

std::vector<Text> cookie_engine_lines(const Text& cookies, const Text& domain,
                                      bool include_subdomains) {
  // A leading dot is dropped, so ".taobao.com" becomes "taobao.com".
  const Text host = domain.rfind('.', 0) == 0 ? domain.substr(1) : domain;
  std::vector<Text> lines;
  if (!is_plain_host(host)) {
    return lines;
  }
  // domain, subdomains too, path, secure only, expiry (0: this session), name, value
  const Text head = host + (include_subdomains ? "\tTRUE" : "\tFALSE") + "\t/\tFALSE\t0\t";
  for (const CookiePair& pair : cookie_pairs(cookies)) {
    lines.push_back(head + pair.name + "\t" + pair.value);
  }
  return lines;
}

}  // namespace shop
