// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/marketplace_argument.h"

namespace shop {

// Accepts only a list of exactly one word, so "paipai taobao" fails the same way as a single
// unknown word does and reaches the usage error below.
std::optional<Marketplace> marketplace_argument(const CommandParser& command,
                                                const QStringList& positional, int& exit_code) {
  if (positional.size() == 1 && positional[0] == QLatin1String("paipai")) {
    return Marketplace::paipai;
  }
  if (positional.size() == 1 && positional[0] == QLatin1String("taobao")) {
    return Marketplace::taobao;
  }
  // Every word is joined into the message, so two words are reported as one unknown marketplace
  // name; exit_code takes whatever usage_error returns, and the caller must return it.
  exit_code = command.usage_error(
      positional.isEmpty() ? QStringLiteral("name the marketplace: paipai or taobao")
                           : QStringLiteral("unknown marketplace '%1' (paipai or taobao)")
                                 .arg(positional.join(QLatin1Char(' '))));
  return std::nullopt;
}

}  // namespace shop
