// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/run_page_store.h"

#include <algorithm>

namespace shop {

void RunPageStore::expect_row(const Text& keyword) {
  std::lock_guard lock(mutex_);
  // operator[] creates the keyword's entry with zero rows on first sight. Three rows of one
  // keyword leave rows_left at 3.
  ++keywords_[keyword].rows_left;
}

StoredPage RunPageStore::read(const Text& keyword, const Text& address, const Fetch& fetch,
                              const Reusable& reusable) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The search repeats after every wake-up. The entry may be gone, because its fetch threw or
    // its page was not kept, and then this thread fetches the page itself.
    const auto found = pages_.find(address);
    if (found == pages_.end()) {
      return fetch_and_offer(lock, keyword, address, fetch, reusable);
    }
    if (found->second.page) {
      StoredPage page = found->second.page;
      // The keyword's last row takes the page with it.
      if (found->second.keyword == keyword && !later_row_needs(keyword)) {
        erase_page(address);
      }
      return page;
    }
    // Another thread fetches it: take its page, or fetch again if it was not kept.
    fetch_ended_.wait(lock);
  }
}

StoredPage RunPageStore::fetch_and_offer(std::unique_lock<std::mutex>& lock, const Text& keyword,
                                         const Text& address, const Fetch& fetch,
                                         const Reusable& reusable) {
  // The entry with a null page marks a fetch under way, so other readers of this address wait
  // instead of fetching again.
  pages_.emplace(address, Entry{keyword, nullptr});
  // The lock is released for the fetch, so reads of other addresses and other finishing rows go on
  // meanwhile.
  lock.unlock();
  FetchedPage answer;
  bool keep = false;
  try {
    answer = fetch();
    keep = reusable(answer);
  } catch (...) {
    // On an exception the marker is removed and the waiters are woken, so one of them fetches
    // anew. The exception then goes on to the caller.
    lock.lock();
    pages_.erase(address);
    fetch_ended_.notify_all();
    throw;
  }
  auto page = std::make_shared<const FetchedPage>(std::move(answer));
  lock.lock();
  // Counts every fetch that returned, whether or not the page is kept.
  ++fetches_;
  const auto entry = pages_.find(address);
  // later_row_needs is asked again after the fetch, under the lock, since a row of the keyword may
  // have finished during it.
  if (keep && later_row_needs(keyword)) {
    entry->second.page = page;
    keywords_[keyword].addresses.push_back(address);
    stored_bytes_ += page->body.size();
    peak_bytes_ = std::max(peak_bytes_, stored_bytes_);
  } else {
    // Pages not kept are erased at once. The waiting readers then find no entry and fetch the page
    // themselves.
    pages_.erase(entry);
  }
  fetch_ended_.notify_all();
  return page;
}

void RunPageStore::finish_row(const Text& keyword) {
  std::lock_guard lock(mutex_);
  const auto found = keywords_.find(keyword);
  // rows_left counts down. Starting from 3, the first two calls return here, and only the third
  // releases the keyword's pages.
  if (found == keywords_.end() || --found->second.rows_left > 0) {
    return;
  }
  for (const Text& address : found->second.addresses) {
    const auto page = pages_.find(address);
    // Skips addresses already erased, entries of another keyword, and markers whose fetch is still
    // under way.
    if (page != pages_.end() && page->second.keyword == keyword && page->second.page) {
      erase_page(address);
    }
  }
  keywords_.erase(found);
}

bool RunPageStore::later_row_needs(const Text& keyword) const {
  const auto found = keywords_.find(keyword);
  // The test is above 1 because the running row is still counted until its finish_row.
  return found != keywords_.end() && found->second.rows_left > 1;
}

void RunPageStore::erase_page(const Text& address) {
  const auto found = pages_.find(address);
  // The entry must exist with a non-null page; both callers check this before calling.
  stored_bytes_ -= found->second.page->body.size();
  pages_.erase(found);
}

std::int64_t RunPageStore::fetches() const {
  std::lock_guard lock(mutex_);
  return fetches_;
}

std::size_t RunPageStore::stored_bytes() const {
  std::lock_guard lock(mutex_);
  return stored_bytes_;
}

std::size_t RunPageStore::peak_bytes() const {
  std::lock_guard lock(mutex_);
  return peak_bytes_;
}

}  // namespace shop
