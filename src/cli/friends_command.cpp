// SPDX-License-Identifier: GPL-3.0-or-later
// `shopkeeper friends SHOP_ADDRESS`: the friend-link check of the window's button
// without the window. It prints one line per friend once every page is checked.

#include <algorithm>
#include <mutex>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_settings.h"
#include "cli/terminal_text.h"
#include "config/settings.h"
#include "friendlinks/friend_link_run.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// Collects what run_friend_link_check reports to it. The mutex serialises the observer callbacks
// with each other and with print.
class FriendResults : public FriendLinkObserver {
 public:
  // Every row starts as failed, so a row that row_finished never reports prints as failed and
  // makes print return false.
  void links_found(const std::vector<FriendLink>& links) override {
    std::lock_guard lock(mutex_);
    links_ = links;
    results_.assign(links.size(), LinkBack::failed);
  }
  void row_finished(int row, LinkBack result) override {
    std::lock_guard lock(mutex_);
    // at() throws for a row outside the list given to links_found instead of writing past it.
    results_.at(static_cast<size_t>(row)) = result;
  }

  // One line per friend: address, name, mark. True when every page was fetched.
  bool print() const {
    std::lock_guard lock(mutex_);
    for (size_t row = 0; row < links_.size(); ++row) {
      print_line(terminal_text(links_[row].address) + QLatin1Char('\t') +
                 terminal_text(links_[row].name) + QLatin1Char('\t') +
                 terminal_text(link_back_mark(results_[row])));
    }
    // True only when no row is failed. An empty list of friends therefore gives true and exit code
    // 0.
    return std::find(results_.begin(), results_.end(), LinkBack::failed) == results_.end();
  }

 private:
  // Mutable so that the const print can lock it.
  mutable std::mutex mutex_;
  std::vector<FriendLink> links_;
  std::vector<LinkBack> results_;
};

}  // namespace

int run_friends_command(const QStringList& arguments) {
  CommandParser command(
      QStringLiteral("friends"), QStringLiteral("SHOP_ADDRESS"),
      QStringLiteral(
          "Checks the friend links of a shop, as the window's friend-link button does: lists "
          "the friend shops on the shop's page and tells whether each friend's page links back "
          "to the shop.\n"
          "Prints one line per friend: address, name, and \u221a (links back), \u00d7 (does "
          "not) or \u5931\u8d25 (the page could not be fetched).\n"
          "Exit status: 0 every friend was checked, 1 some page could not be fetched, 2 bad "
          "usage."));
  command.parser().addPositionalArgument(QStringLiteral("shop"),
                                         QStringLiteral("The shop's address."));
  // Returns here on --help (0), a bad option, or a directory that cannot be entered (2).
  if (const std::optional<int> done = command.parse(arguments)) {
    return *done;
  }
  const QStringList positional = command.parser().positionalArguments();
  // Exactly one non-empty address is required. Zero, two or an empty argument is a usage error
  // with exit code 2.
  if (positional.size() != 1 || positional[0].isEmpty()) {
    return command.usage_error(QStringLiteral("name one shop address"));
  }
  // The address is converted to the GBK Text that the friend-link check uses.
  const Text shop_address = utf8_to_gbk(positional[0].toStdString());

  const Settings settings = load_command_settings();
  const FriendLinkSetup setup{friend_link_sites(settings), settings.friend_link_rules,
                              request_template(settings)};
  FriendResults results;
  // If the shop page itself cannot be fetched, nothing is printed on stdout and the exit code is
  // 1.
  if (run_friend_link_check(shop_address, setup, results) == ShopPageRead::not_fetched) {
    return command.fail(QStringLiteral("the shop page %1 could not be fetched").arg(positional[0]),
                        kExitRowFailed);
  }
  return results.print() ? kExitSuccess : kExitRowFailed;
}

}  // namespace shop
