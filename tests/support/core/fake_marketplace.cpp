// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/fake_marketplace.h"

#include <algorithm>
#include <set>
#include <thread>

#include "support/core/temp_dir.h"

namespace shop::test_support {

// Registers one GET handler per marketplace on the local server, each built by `answer`, and only
// then starts the server, so no request can arrive before both routes exist.
FakeMarketplace::FakeMarketplace() {
  // Builds a handler from the names of the query parameters that carry keyword, page and sort; for
  // Taobao the page parameter is `s`, the item offset (0, 40, 80), not a page number.
  const auto answer = [this](const char* marketplace, const char* keyword_key, const char* page_key,
                             const char* sort_key) {
    return [=, this](const httplib::Request& request, httplib::Response& response) {
      // A missing or non-numeric page parameter turns into 0 through atoi.
      const Search search{marketplace, request.get_param_value(keyword_key),
                          request.get_param_value(sort_key),
                          std::atoi(request.get_param_value(page_key).c_str())};
      // A search with no registered page answers with a page listing only kFillerCode.
      std::string body = std::string(marketplace) == "paipai" ? paipai_page({kFillerCode})
                                                              : taobao_page({kFillerCode});
      int status = 0;
      // The shared delay is read before taking the lock; a delay set for this keyword and page
      // replaces it below.
      std::chrono::milliseconds delay = delay_.load();
      {
        std::lock_guard lock(mutex_);
        searches_.push_back(search);
        const auto found =
            pages_.find({search.marketplace, search.keyword, search.sort, search.page});
        if (found != pages_.end()) {
          body = found->second;
        }
        // The exact page is looked up first and -1 second; the `status == 0` test keeps the first
        // hit, so a page-specific status wins over one set for page -1. set_status("refused", 2,
        // 503) refuses page 2 only.
        for (const int page : {search.page, -1}) {
          const auto refused = statuses_.find({search.keyword, page});
          if (refused != statuses_.end() && status == 0) {
            status = refused->second;
          }
        }
        const auto slow = page_delays_.find({search.keyword, search.page});
        if (slow != page_delays_.end()) {
          delay = slow->second;
        }
        // Counted under the mutex, so the peak in most_in_flight_ matches a real count of handlers
        // inside the sleep.
        most_in_flight_ = std::max(most_in_flight_.load(), ++in_flight_);
      }
      // Sleeping outside the lock lets concurrent requests overlap, which is what the in-flight
      // count measures.
      std::this_thread::sleep_for(delay);
      {
        std::lock_guard lock(mutex_);
        --in_flight_;
      }
      // A refusal replaces the body even when a page was registered for this search.
      if (status != 0) {
        response.status = status;
        body = "<html><body>error</body></html>";
      }
      // Declared GBK because the page bodies carry gbk() text.
      response.set_content(body, "text/html; charset=GBK");
    };
  };
  server_.server().Get("/paipai/search", answer("paipai", "KeyWord", "PageNum", "OrderStyle"));
  server_.server().Get("/taobao/search", answer("taobao", "q", "s", "sort"));
  server_.start();
}

// Stopping first keeps handlers, which capture `this`, from running while members are destroyed.
FakeMarketplace::~FakeMarketplace() {
  server_.stop();
}

void FakeMarketplace::set_paipai_page(const std::string& keyword, const std::string& sort_code,
                                      int page, std::string body) {
  std::lock_guard lock(mutex_);
  // Setting the same keyword, sort and page again replaces the earlier body.
  pages_[{"paipai", keyword, sort_code, page}] = std::move(body);
}

void FakeMarketplace::set_taobao_page(const std::string& keyword, const std::string& sort,
                                      int offset, std::string body) {
  std::lock_guard lock(mutex_);
  pages_[{"taobao", keyword, sort, offset}] = std::move(body);
}

void FakeMarketplace::set_status(const std::string& keyword, int page, int status) {
  std::lock_guard lock(mutex_);
  // Page -1 applies to every page of the keyword, by the lookup in the handler.
  statuses_[{keyword, page}] = status;
}

void FakeMarketplace::set_page_delay(const std::string& keyword, int page,
                                     std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  page_delays_[{keyword, page}] = delay;
}

// The order matters: write_settings numbers these parts 0 to 4.
std::vector<std::string> FakeMarketplace::search_address_parts() const {
  return {server_.url("/paipai/search?KeyWord="),
          "&OrderStyle=", "&PageNum=", server_.url("/taobao/search?q="), "&s="};
}

// Points the program's search addresses at this server through the settings file, with CRLF line
// ends.
void FakeMarketplace::write_settings(const std::filesystem::path& directory) const {
  std::string ini = testing::gbk("[搜索地址]") + "\r\n";
  const std::vector<std::string> parts = search_address_parts();
  for (size_t i = 0; i < parts.size(); ++i) {
    ini += std::to_string(i) + "=" + parts[i] + "\r\n";
  }
  testing::write_file(directory / "店长设置.ini", ini);
}

// Returns a copy taken under the lock, so callers read it without holding the mutex.
std::vector<FakeMarketplace::Search> FakeMarketplace::searches() const {
  std::lock_guard lock(mutex_);
  return searches_;
}

std::vector<FakeMarketplace::Search> FakeMarketplace::searches_for(
    const std::string& keyword) const {
  std::vector<Search> found;
  for (const Search& search : searches()) {
    if (search.keyword == keyword) {
      found.push_back(search);
    }
  }
  return found;
}

int FakeMarketplace::times_searched(const std::string& keyword, const std::string& sort,
                                    int page) const {
  int times = 0;
  for (const Search& search : searches()) {
    times += search.keyword == keyword && search.sort == sort && search.page == page ? 1 : 0;
  }
  return times;
}

// Repeated searches of the same marketplace, keyword, sort and page count once.
size_t FakeMarketplace::distinct_searches() const {
  std::set<Key> distinct;
  for (const Search& search : searches()) {
    distinct.insert({search.marketplace, search.keyword, search.sort, search.page});
  }
  return distinct.size();
}

// Raw request targets, query string included, so callers can check how a search address ends.
std::vector<std::string> FakeMarketplace::targets() const {
  std::vector<std::string> targets;
  for (const RecordedRequest& request : server_.requests()) {
    targets.push_back(request.target);
  }
  return targets;
}

// One list entry per code, in the order given; a code given twice is listed twice.
std::string FakeMarketplace::paipai_page(const std::vector<std::string>& codes) {
  std::string page = "<html><body><ul>\n";
  for (const std::string& code : codes) {
    page +=
        "<li><a href=\"#\"><img class=\"photo\" onmouseover=\"PP.goodsListProcess.zoomImg(this,'" +
        code + "','http://img.example/" + code + ".jpg')\"></a>" + testing::gbk("宝贝") + "</li>\n";
  }
  return page + "</ul></body></html>";
}

// Ids in before_block go into a separate `related` list ahead of the auctions block.
std::string FakeMarketplace::taobao_page(const std::vector<std::string>& ids,
                                         const std::vector<std::string>& before_block) {
  std::string page = "<html><script>var related={\"items\":[";
  for (const std::string& id : before_block) {
    page += "{\"nid\":\"" + id + "\"},";
  }
  page += "]};\nvar config={dynamic:{\"auctions\":[";
  for (const std::string& id : ids) {
    page += "{\"nid\":\"" + id + "\",\"title\":\"" + testing::gbk("连衣裙") + "\"},";
  }
  return page + "]}};</script></html>";
}

}  // namespace shop::test_support
