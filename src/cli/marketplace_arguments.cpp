/*
 * Reads a marketplace-searching command's arguments in two steps. The constructor registers --sort
 * and the marketplace argument on the command's parser. After the command has parsed, read checks
 * the positional words and fills the public marketplace, sort and positional members. Any problem
 * becomes the exit code of the command's usage error, and the members may then be only partly
 * filled: positional is always set, and sort may be set before its check fails.
 */
#include "cli/marketplace_arguments.h"

namespace shop {

MarketplaceArguments::MarketplaceArguments(CommandParser& command)
    : command_(command),
      sort_option_(QStringLiteral("sort"),
                   QStringLiteral("Sort order: default, popularity, sales, price, credit, or total "
                                  "(Taobao only)."),
                   QStringLiteral("NAME")) {
  command.parser().addOption(sort_option_);
  command.parser().addPositionalArgument(QStringLiteral("marketplace"),
                                         QStringLiteral("paipai or taobao"));
}

std::optional<int> MarketplaceArguments::read(int positional_count,
                                              const QString& missing_argument) {
  const QCommandLineParser& parser = command_.parser();
  positional = parser.positionalArguments();
  // The marketplace is checked before the count, so an unknown first word is the error reported
  // even when the count is also wrong.
  if (positional.isEmpty() ||
      (positional[0] != QLatin1String("paipai") && positional[0] != QLatin1String("taobao"))) {
    return command_.usage_error(
        positional.isEmpty()
            ? QStringLiteral("name the marketplace: paipai or taobao")
            : QStringLiteral("unknown marketplace '%1' (paipai or taobao)").arg(positional[0]));
  }
  // positional_count includes the marketplace word; with too many words, the first extra one, at
  // index positional_count, is named (count 2 with "taobao shoes red" names "red").
  if (positional.size() != positional_count) {
    return command_.usage_error(
        positional.size() < positional_count
            ? missing_argument
            : QStringLiteral("unexpected argument '%1'").arg(positional[positional_count]));
  }
  marketplace =
      positional[0] == QLatin1String("paipai") ? Marketplace::paipai : Marketplace::taobao;
  if (parser.isSet(sort_option_)) {
    sort = sort_order_named(parser.value(sort_option_).toStdString());
    // A known name still fails when sort_text has no value for it on this marketplace, such as
    // total, which the help marks Taobao only.
    if (!sort || !sort_text(marketplace, *sort)) {
      return command_.usage_error(QStringLiteral("--sort '%1' is no sort order of %2 (%3)")
                                      .arg(parser.value(sort_option_), positional[0],
                                           QString::fromLatin1(sort_order_names())));
    }
  }
  return std::nullopt;
}

}  // namespace shop
