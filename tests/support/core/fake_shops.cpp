// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/fake_shops.h"

#include "support/core/temp_dir.h"

namespace shop::testing {
namespace {

// Each link becomes one list item, with `spaces` between the href and target attributes so the two
// layouts can differ in spacing. The name goes in unescaped, so link text may carry markup.
std::string anchors(const std::vector<ShopLink>& links, const std::string& spaces) {
  std::string html;
  for (const ShopLink& link : links) {
    html += "<li><a href=\"" + link.address + "\"" + spaces + "target=\"_blank\">" + link.name +
            "</a></li>\n";
  }
  return html;
}

}  // namespace

std::string taobao_shop_page(const std::vector<ShopLink>& links) {
  // The same outside link stands before and after the block, so a reader that strays past the
  // block's edges will list it. The heading text passes through gbk().
  const std::string outside = anchors({{"http://outside.taobao.com", "outside"}}, "  ");
  return "<html><body>\n" + outside + "<div class=\"box\">\n<div class=\"hd\">" +
         gbk("<span>友情链接</span>") + "</div>\n<ul>\n" + anchors(links, "  ") +
         "</ul>\n</div>\n</div>\n" + outside + "</body></html>\n";
}

std::string paipai_shop_page(const std::vector<ShopLink>& links) {
  // In the Paipai layout the anchors sit directly in the pfhlkd_link div, with one space before
  // target.
  const std::string outside = anchors({{"http://shop.paipai.com/999", "outside"}}, " ");
  return "<html><body>\n" + outside + "<div class=\"pfhlkd_link\">" + anchors(links, " ") +
         "</div>\n" + outside + "</body></html>\n";
}

FakeShops::FakeShops() {
  server_.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    // The query string is dropped, so a request for "/a?x=1" finds the page put under "/a".
    const std::string target = request.target.substr(0, request.target.find('?'));
    // The hook is copied under the lock and called outside it, so a hook that blocks to hold an
    // answer back does not keep put(), redirect() or other requests from the mutex.
    std::function<void(const std::string&)> hook;
    {
      std::lock_guard lock(mutex_);
      hook = hook_;
    }
    if (hook) {
      hook(target);
    }
    std::lock_guard lock(mutex_);
    const auto page = pages_.find(target);
    if (page == pages_.end()) {
      response.status = 404;
      return;
    }
    // A non-empty location takes precedence over the stored body and status.
    if (!page->second.location.empty()) {
      response.set_redirect(page->second.location);
      return;
    }
    response.status = page->second.status;
    response.set_content(page->second.body, "text/html; charset=gbk");
  });
  server_.start();
}

void FakeShops::put(const std::string& target, const std::string& body, int status) {
  std::lock_guard lock(mutex_);
  // Replaces any earlier page or redirect for the same target.
  pages_[target] = {body, status, ""};
}

void FakeShops::redirect(const std::string& target, const std::string& location) {
  std::lock_guard lock(mutex_);
  pages_[target] = {"", 302, location};
}

void FakeShops::on_request(std::function<void(const std::string&)> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

int FakeShops::hits(const std::string& target) const {
  int count = 0;
  // Compares the whole recorded target, query included, unlike the page lookup, which drops the
  // query.
  for (const auto& request : server_.requests()) {
    count += request.target == target ? 1 : 0;
  }
  return count;
}

}  // namespace shop::testing
