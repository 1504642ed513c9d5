// SPDX-License-Identifier: GPL-3.0-or-later
#include "friendlinks/friend_link_check.h"

#include <QPointer>
#include <array>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "friendlinks/friend_link_run.h"
#include "ui/control_text.h"
#include "ui/message.h"
#include "ui/ui_thread.h"
#include "web/page_fetch.h"
#include "web/system_texts.h"

namespace shop {
namespace {

constexpr int kStatusColumn = 3;

// The controls the job works with. The job's thread reaches them only through
// on_ui_thread; the guarded pointers turn into no-ops should the window be gone.
struct FriendLinkJob {
  QPointer<QLineEdit> address_box;
  QPointer<QPushButton> button;
  QPointer<TrackingListView> list;
  FriendLinkSetup setup;

  Text shop_address() const {
    Text address;
    on_ui_thread([&] {
      if (address_box) {
        address = control_text(address_box);
      }
    });
    return address;
  }

  void set_status(int row, const Text& status) const {
    on_ui_thread([&] {
      if (list && row < list->row_count()) {
        list->set_cell(row, kStatusColumn, status);
      }
    });
  }
};

// The list's rows, and their marks written as each fetch starts and ends.
class ListWriter : public FriendLinkObserver {
 public:
  explicit ListWriter(const FriendLinkJob& job) : job_(job) {}

  void links_found(const std::vector<FriendLink>& links) override {
    std::vector<std::array<Text, 3>> rows;
    rows.reserve(links.size());
    for (size_t id = 0; id < links.size(); ++id) {
      rows.push_back({std::to_string(id), links[id].address, links[id].name});
    }
    on_ui_thread([&] {
      if (job_.list) {
        job_.list->remove_all_rows();
        job_.list->append_rows(rows);
      }
    });
  }
  void row_started(int row) override { job_.set_status(row, kStatusChecking); }
  void row_finished(int row, LinkBack result) override {
    job_.set_status(row, link_back_mark(result));
  }

 private:
  const FriendLinkJob& job_;
};

// The job's thread. Nothing escapes the thread, and the button is enabled again on
// every path.
void friend_link_check(const FriendLinkJob& job) {
  try {
    ListWriter writer(job);
    run_friend_link_check(job.shop_address(), job.setup, writer);
  } catch (...) {
  }
  on_ui_thread([&] {
    if (job.button) {
      job.button->setEnabled(true);
    }
  });
}

}  // namespace

void on_friend_link_check_clicked(MainForm& form, const FriendLinkSites& sites) {
  on_friend_link_check_clicked(form, sites, default_friend_link_rules(sites));
}

void on_friend_link_check_clicked(MainForm& form, const FriendLinkSites& sites,
                                  const FriendLinkRules& rules,
                                  const PageRequest& request_template) {
  if (control_text(form.店铺地址).empty()) {
    show_message(kAddShopFirstMessage, kHintTitle, 64);
    return;
  }
  form.按钮_友情检测->setEnabled(false);
  FriendLinkJob job{
      form.店铺地址, form.按钮_友情检测, form.超级列表框3, {sites, rules, request_template}};
  try {
    std::thread([job = std::move(job)] { friend_link_check(job); }).detach();
  } catch (const std::system_error&) {
    form.按钮_友情检测->setEnabled(true);  // no thread: no run
  }
}

}  // namespace shop
