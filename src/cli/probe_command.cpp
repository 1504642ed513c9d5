// SPDX-License-Identifier: GPL-3.0-or-later
// `shopkeeper probe paipai|taobao KEYWORD`: fetches one result page exactly as a
// check would and tells what the scan rules make of it, so that a seller can try a
// new cookie or new rules before the next run.

#include <QString>
#include <limits>

#include "cli/command_line.h"
#include "cli/command_page_source.h"
#include "cli/command_settings.h"
#include "cli/events_beside_work.h"
#include "cli/marketplace_argument.h"
#include "cli/sort_argument.h"
#include "cli/stored_choices.h"
#include "cli/terminal_text.h"
#include "config/settings.h"
#include "config/working_files.h"
#include "ranking/page_classification.h"
#include "ranking/ranking_engine.h"
#include "ranking/ranking_settings.h"
#include "web/file_store.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// How many item keys read_page is asked to report; it matches the help text's "first ten item
// keys".
constexpr std::size_t kKeysShown = 10;

// not_fetched breaks out to the shared return after the switch, and that return also serves any
// value outside the listed cases.
const char* kind_name(PageKind kind) {
  switch (kind) {
    case PageKind::listing:
      return "listing";
    case PageKind::no_results:
      return "no results";
    case PageKind::blocked:
      return "blocked (a login or verification page)";
    case PageKind::unrecognised:
      return "unrecognised (no listing, no marker: the rules do not match this page)";
    case PageKind::not_fetched:
      break;
  }
  return "not fetched";
}

// Accepts 1 to INT32_MAX: "3" gives 3, while "0", "abc" and "+3" give nothing. The leading plus is
// refused by its own check, whatever the conversion makes of it.
std::optional<std::int64_t> page_argument(const QString& text) {
  bool ok = false;
  const qlonglong page = text.toLongLong(&ok);
  if (!ok || page < 1 || page > std::numeric_limits<std::int32_t>::max() ||
      text.startsWith(QLatin1Char('+'))) {
    return std::nullopt;
  }
  return page;
}

// Every text taken from the page or request goes through terminal_text, so no control byte from
// the answer is written raw; an empty marker prints as "none".
void print_reading(const PageRequest& request, const FetchedPage& answer,
                   const PageReading& reading) {
  print_line(QStringLiteral("address: ") + terminal_text(request.address));
  print_line(QStringLiteral("status: %1").arg(answer.status));
  print_line(QStringLiteral("bytes: %1").arg(answer.body.size()));
  print_line(QStringLiteral("page: ") + QString::fromLatin1(kind_name(reading.kind)));
  print_line(QStringLiteral("listings: %1").arg(reading.listings));
  QStringList keys;
  // The keys are joined by single spaces, and with no listings the line ends after "first items:".
  for (const Text& key : reading.first_keys) {
    keys.append(terminal_text(key));
  }
  print_line(QStringLiteral("first items: ") + keys.join(QLatin1Char(' ')));
  print_line(QStringLiteral("marker: ") +
             (reading.marker.empty() ? QStringLiteral("none") : terminal_text(reading.marker)));
}

}  // namespace

int run_probe_command(const QStringList& arguments) {
  CommandParser command(
      QStringLiteral("probe"), QStringLiteral("paipai|taobao KEYWORD [--page P] [--sort NAME]"),
      QStringLiteral(
          "Fetches one result page of a keyword search exactly as a check would (the settings' "
          "cookie, headers, proxy and fetch mode) and prints the address, the HTTP status, the "
          "size, what the page is (listing, no results, blocked, unrecognised, not fetched), the "
          "number of listings, the first ten item keys and the marker that matched.\n"
          "Without --sort it uses the sort choice the window last stored.\n"
          "Exit status: 0 a result page (listing or no results), 1 any other page, 2 bad "
          "usage."));
  QCommandLineParser& parser = command.parser();
  // The default "1" means value() gives "1" when --page is absent, so page_argument always has a
  // text to check.
  const QCommandLineOption page_option(QStringLiteral("page"),
                                       QStringLiteral("Fetch result page P (1 and up; default 1)."),
                                       QStringLiteral("P"), QStringLiteral("1"));
  const QCommandLineOption sort = sort_option();
  parser.addOptions({page_option, sort});
  parser.addPositionalArgument(QStringLiteral("marketplace"),
                               QStringLiteral("The marketplace: paipai or taobao."));
  parser.addPositionalArgument(QStringLiteral("keyword"),
                               QStringLiteral("The keyword to search for."));
  if (const std::optional<int> done = command.parse(arguments)) {
    return *done;
  }
  const QStringList positional = parser.positionalArguments();
  int exit_code = kExitSuccess;
  const std::optional<Marketplace> marketplace =
      marketplace_argument(command, positional.mid(0, 1), exit_code);
  if (!marketplace) {
    return exit_code;
  }
  // The marketplace is settled first, so "probe shoes" reports an unknown marketplace rather than
  // a missing keyword.
  if (positional.size() != 2) {
    return command.usage_error(positional.size() < 2
                                   ? QStringLiteral("name the keyword to search for")
                                   : QStringLiteral("unexpected argument '%1'").arg(positional[2]));
  }
  // sort_argument returns nothing both when --sort is absent and on a bad name, so exit_code, not
  // the optional, tells these apart.
  const std::optional<SortOrder> order =
      sort_argument(command, sort, *marketplace, positional[0], exit_code);
  if (exit_code != kExitSuccess) {
    return exit_code;
  }
  const std::optional<std::int64_t> page = page_argument(parser.value(page_option));
  if (!page) {
    return command.usage_error(QStringLiteral("--page '%1' is not a page number from 1 to %2")
                                   .arg(parser.value(page_option))
                                   .arg(std::numeric_limits<std::int32_t>::max()));
  }

  const Settings settings = load_command_settings();
  RankingOptions options;
  options.marketplace = *marketplace;
  options.search_address_parts = settings.search_address_parts;
  apply_ranking_settings(settings, options);
  // An explicit --sort wins, and its sort_text is known to have a value because sort_argument
  // rejected names without one; otherwise the sort button the window stored in the control-state
  // file decides.
  const Text sort_choice =
      order ? *sort_text(*marketplace, *order)
            : stored_sort_text(working_directory_file(kControlStateFile), *marketplace);
  // The keyword comes from the command line as UTF-8 and is converted to GBK before it is built
  // into the request.
  const PageRequest request =
      result_page_request(options, utf8_to_gbk(positional[1].toStdString()), sort_choice, *page);

  // The browser engine answers on this thread, so the fetch goes on another meanwhile.
  std::unique_ptr<PageSource> browser =
      command_page_source(settings, *marketplace, command, exit_code);
  // command_page_source reports failure through exit_code; a null pointer without an error means
  // the fetch goes without a browser.
  if (exit_code != kExitSuccess) {
    return exit_code;
  }
  // options.page_source points into browser, so the fetch must finish before browser.reset()
  // below.
  options.page_source = browser.get();
  const auto fetch = [&] { return page_source_of(options).fetch(request); };
  // With a browser, run_beside_events runs the fetch elsewhere while this thread keeps serving the
  // browser's events; without one the fetch runs directly here.
  const FetchedPage answer = browser ? run_beside_events(fetch) : fetch();
  // The browser is released before the page is read and printed; options.page_source is not used
  // after this point.
  browser.reset();
  // Classifies the answer with the settings' scan rules and keeps at most kKeysShown item keys for
  // printing.
  const PageReading reading =
      read_page(options.marketplace, answer, options.scan_rules, Text(), kKeysShown);
  print_reading(request, answer, reading);
  // Only listing and no_results count as a result page; blocked, unrecognised and not_fetched all
  // give kExitRowFailed.
  return reading.kind == PageKind::listing || reading.kind == PageKind::no_results ? kExitSuccess
                                                                                   : kExitRowFailed;
}

}  // namespace shop
