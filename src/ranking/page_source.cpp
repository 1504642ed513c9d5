// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/page_source.h"

namespace shop {

FetchedPage DirectPageSource::fetch(const PageRequest& request) {
  try {
    return fetch_page_with_status(request);
  } catch (...) {
    return {};
  }
}

PageSource& direct_page_source() {
  // Created on the first call and shared by every later caller.
  static DirectPageSource source;
  return source;
}

}  // namespace shop
