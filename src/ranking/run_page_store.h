// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result pages of one ranking run, so that each search address is fetched once
// per run however many rows of a keyword read it. Rows of one keyword read the same
// addresses (the same sort and page count), so the number of that keyword's rows not
// yet finished, counted when the run starts, is the reference count of each of its
// pages: a page is kept only while a later row of its keyword is still to come, and
// released when the last one ends. A page the caller does not call reusable (not
// fetched, blocked, not understood) is never kept: the next row fetches it itself.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "web/page_fetch.h"
#include "web/text.h"

namespace shop {

using StoredPage = std::shared_ptr<const FetchedPage>;

class RunPageStore {
 public:
  using Fetch = std::function<FetchedPage()>;
  using Reusable = std::function<bool(const FetchedPage&)>;

  // Counts one more row of `keyword` in the run. Call for every row before the run's
  // first read.
  void expect_row(const Text& keyword);

  // The page at `address` for the running row of `keyword`: the one an earlier row
  // kept, or else what `fetch` brings, kept when `reusable` says so and a later row of
  // the keyword is still to come. A fetch of the same address already under way on
  // another thread is waited for, not repeated. Safe from several threads; `fetch`
  // runs without the store's lock, and an exception from it reaches the caller.
  StoredPage read(const Text& keyword, const Text& address, const Fetch& fetch,
                  const Reusable& reusable);

  // The running row of `keyword` has ended. When it was the keyword's last, the
  // keyword's pages are released.
  void finish_row(const Text& keyword);

  // How many answers `read` took from `fetch` so far.
  std::int64_t fetches() const;
  // Body bytes kept now, and the most kept at any moment of the run.
  std::size_t stored_bytes() const;
  std::size_t peak_bytes() const;

 private:
  struct Entry {
    Text keyword;
    StoredPage page;  // null while the first reader fetches it
  };
  struct Keyword {
    std::int64_t rows_left = 0;
    std::vector<Text> addresses;  // kept for it (some may be gone already)
  };

  StoredPage fetch_and_offer(std::unique_lock<std::mutex>& lock, const Text& keyword,
                             const Text& address, const Fetch& fetch, const Reusable& reusable);
  bool later_row_needs(const Text& keyword) const;
  void erase_page(const Text& address);

  mutable std::mutex mutex_;
  std::condition_variable fetch_ended_;
  std::unordered_map<Text, Entry> pages_;
  std::unordered_map<Text, Keyword> keywords_;
  std::int64_t fetches_ = 0;
  std::size_t stored_bytes_ = 0;
  std::size_t peak_bytes_ = 0;
};

}  // namespace shop
