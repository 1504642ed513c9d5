// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sort_argument.h"

namespace shop {

// Builds a fresh option on each call, without a default value, so isSet tells whether the user
// gave --sort at all.
QCommandLineOption sort_option() {
  return QCommandLineOption(
      QStringLiteral("sort"),
      QStringLiteral("Sort by NAME: default, popularity, sales, price, credit, or total (Taobao "
                     "only)."),
      QStringLiteral("NAME"));
}

std::optional<SortOrder> sort_argument(CommandParser& command, const QCommandLineOption& option,
                                       Marketplace marketplace, const QString& marketplace_name,
                                       int& exit_code) {
  QCommandLineParser& parser = command.parser();
  if (!parser.isSet(option)) {
    return std::nullopt;
  }
  // The name is looked up for any marketplace, then sort_text decides whether this marketplace has
  // that order; either failure gives the same message, which lists every name from
  // sort_order_names.
  const std::optional<SortOrder> sort = sort_order_named(parser.value(option).toStdString());
  if (!sort || !sort_text(marketplace, *sort)) {
    exit_code = command.usage_error(
        QStringLiteral("--sort '%1' is no sort order of %2 (%3)")
            .arg(parser.value(option), marketplace_name, QString::fromLatin1(sort_order_names())));
    return std::nullopt;
  }
  return sort;
}

}  // namespace shop
