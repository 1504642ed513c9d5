// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a ranking run's result pages come from. The engine asks its page source for
// each result page; the plain HTTP fetch is the default, and a front end may hand in
// another (a browser engine that renders pages built by script).

#include "web/page_fetch.h"

namespace shop {

class PageSource {
 public:
  virtual ~PageSource() = default;
  // The answer to `request` (its address filled in): the body and the HTTP status,
  // an empty body and status 0 when nothing came. Called from the pool's threads,
  // several at once; never throws.
  virtual FetchedPage fetch(const PageRequest& request) = 0;
};

// The plain HTTP GET of fetch_page_with_status.
class DirectPageSource final : public PageSource {
 public:
  FetchedPage fetch(const PageRequest& request) override;
};

// The process's one DirectPageSource.
PageSource& direct_page_source();

}  // namespace shop
