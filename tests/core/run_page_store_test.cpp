// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/run_page_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace shop {
namespace {

Text address_of(const Text& keyword, int page) {
  return "http://search/?q=" + keyword + "&page=" + std::to_string(page);
}

// Pages answered by a stand-in for the network, with a count of each address asked.
class Pages {
 public:
  explicit Pages(size_t size = 16) : size_(size) {}

  RunPageStore::Fetch fetch(const Text& address) {
    return [this, address] {
      ++asked_[address];
      return FetchedPage{address + std::string(size_, '.'), 200};
    };
  }
  int asked(const Text& address) const {
    const auto found = asked_.find(address);
    return found == asked_.end() ? 0 : found->second;
  }
  int asked_in_all() const {
    int all = 0;
    for (const auto& [address, count] : asked_) {
      all += count;
    }
    return all;
  }

 private:
  size_t size_;
  std::map<Text, int> asked_;
};

bool always(const FetchedPage&) {
  return true;
}

// One row: reads pages 1..`pages` of its keyword, then ends. Every page read must be
// the one of its address.
void read_row(RunPageStore& store, Pages& pages, const Text& keyword, int page_count,
              const RunPageStore::Reusable& reusable = always) {
  for (int page = 1; page <= page_count; ++page) {
    const Text address = address_of(keyword, page);
    const StoredPage read = store.read(keyword, address, pages.fetch(address), reusable);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->body.substr(0, address.size()), address);
  }
  store.finish_row(keyword);
}

// Rows of one keyword share its pages, whatever rows of other keywords stand between
// them; a later row that reads further than the earlier ones (they stopped early)
// fetches only the pages not read yet. Nothing is left once the last row has ended.
TEST(RunPageStore, RowsOfAKeywordFetchEachPageOnce) {
  RunPageStore store;
  Pages pages;
  for (const Text keyword : {"a", "b", "a", "a", "c"}) {
    store.expect_row(keyword);
  }
  read_row(store, pages, "a", 2);  // stopped after page 2
  read_row(store, pages, "b", 3);
  read_row(store, pages, "a", 4);
  EXPECT_GT(store.stored_bytes(), 0u);
  read_row(store, pages, "a", 3);
  read_row(store, pages, "c", 1);

  EXPECT_EQ(pages.asked_in_all(), 4 + 3 + 1);
  EXPECT_EQ(pages.asked(address_of("a", 1)), 1);
  EXPECT_EQ(pages.asked(address_of("a", 4)), 1);
  EXPECT_EQ(store.fetches(), 8);
  EXPECT_EQ(store.stored_bytes(), 0u);
}

// A keyword of one row keeps nothing: no later row needs its pages.
TEST(RunPageStore, ALoneRowKeepsNothing) {
  RunPageStore store;
  Pages pages;
  store.expect_row("a");
  store.expect_row("b");
  read_row(store, pages, "a", 10);
  read_row(store, pages, "b", 10);
  EXPECT_EQ(store.peak_bytes(), 0u);
  EXPECT_EQ(pages.asked_in_all(), 20);
}

// A page that was not fetched, was blocked or was not understood is never served to a
// later row: each row fetches it again, and once it comes back usable it is shared.
// A fetch that throws leaves nothing behind either.
TEST(RunPageStore, APageNotUsableIsFetchedAgainByTheNextRow) {
  RunPageStore store;
  Pages pages;
  for (int row = 0; row < 4; ++row) {
    store.expect_row("k");
  }
  const Text second = address_of("k", 2);
  int usable_from_row = 2;
  int row = 0;
  const RunPageStore::Reusable page_2_fails_early = [&](const FetchedPage& page) {
    return page.body.rfind(second, 0) != 0 || row >= usable_from_row;
  };
  for (; row < 2; ++row) {
    read_row(store, pages, "k", 2, page_2_fails_early);
  }
  EXPECT_EQ(pages.asked(second), 2);
  EXPECT_THROW(store.read(
                   "k", second, []() -> FetchedPage { throw std::runtime_error("x"); }, always),
               std::runtime_error);
  for (; row < 4; ++row) {
    read_row(store, pages, "k", 2, page_2_fails_early);
  }
  EXPECT_EQ(pages.asked(second), 3) << "usable from the third row on, then shared";
  EXPECT_EQ(pages.asked(address_of("k", 1)), 1);
}

// 100 rows over 10 keywords, ten 1 MiB pages a row, each row stopping at a page of its
// own: the store holds one keyword's pages at most, never the run's.
TEST(RunPageStore, MemoryStaysWithinOneKeywordsPages) {
  constexpr size_t kMiB = 1 << 20;
  RunPageStore store;
  Pages pages(kMiB);
  for (int keyword = 0; keyword < 10; ++keyword) {
    for (int item = 0; item < 10; ++item) {
      store.expect_row("k" + std::to_string(keyword));
    }
  }
  for (int keyword = 0; keyword < 10; ++keyword) {
    for (int item = 0; item < 10; ++item) {
      read_row(store, pages, "k" + std::to_string(keyword), 1 + (item * 7 + keyword) % 10);
    }
  }
  EXPECT_EQ(pages.asked_in_all(), 100);
  EXPECT_LE(store.peak_bytes(), 10 * (kMiB + 64));
  EXPECT_EQ(store.stored_bytes(), 0u);
}

// 100,000 rows of one keyword read one set of pages, in time linear in the rows.
TEST(RunPageStore, AHugeListOfOneKeyword) {
  RunPageStore store;
  Pages pages;
  constexpr int kRows = 100000;
  for (int row = 0; row < kRows; ++row) {
    store.expect_row("k");
  }
  for (int row = 0; row < kRows; ++row) {
    read_row(store, pages, "k", 10);
  }
  EXPECT_EQ(pages.asked_in_all(), 10);
  EXPECT_EQ(store.stored_bytes(), 0u);
}

// Readers of one address on several threads at once: one fetch, and every reader gets
// that page, whether it waited for the fetch or came after it.
TEST(RunPageStore, ConcurrentReadersOfAnAddressShareOneFetch) {
  RunPageStore store;
  constexpr int kReaders = 8;
  for (int row = 0; row < kReaders + 1; ++row) {
    store.expect_row("k");
  }
  std::atomic<int> fetched{0};
  std::atomic<int> readers_in{0};
  const RunPageStore::Fetch slow = [&] {
    ++fetched;
    while (readers_in.load() < kReaders) {
      std::this_thread::yield();
    }
    return FetchedPage{"page", 200};
  };
  std::vector<std::thread> readers;
  std::vector<StoredPage> read(kReaders);
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&, i] {
      ++readers_in;
      read[static_cast<size_t>(i)] = store.read("k", "addr", slow, always);
    });
  }
  for (std::thread& reader : readers) {
    reader.join();
  }
  EXPECT_EQ(fetched.load(), 1);
  for (const StoredPage& page : read) {
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "page");
  }
}

}  // namespace
}  // namespace shop
