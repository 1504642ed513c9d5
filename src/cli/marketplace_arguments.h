#pragma once
// The arguments of a command that searches a marketplace: the marketplace named
// first ("paipai" or "taobao") and the option --sort NAME.

#include <QCommandLineOption>
#include <QStringList>
#include <optional>

#include "cli/command_line.h"
#include "lists/marketplace.h"
#include "ranking/sort_orders.h"

namespace shop {

class MarketplaceArguments {
 public:
  // Adds --sort and the marketplace argument to the command's parser.
  explicit MarketplaceArguments(CommandParser& command);

  // After the command has parsed its arguments: takes the marketplace and the sort
  // order, with `positional_count` positional arguments in all. Returns the exit code
  // of a usage error (printed), nothing when the arguments are good.
  std::optional<int> read(int positional_count, const QString& missing_argument);

  Marketplace marketplace = Marketplace::paipai;
  std::optional<SortOrder> sort;  // nothing without --sort
  QStringList positional;

 private:
  CommandParser& command_;
  QCommandLineOption sort_option_;
};

}  // namespace shop
