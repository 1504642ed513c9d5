// SPDX-License-Identifier: GPL-3.0-or-later
// `shopkeeper check paipai|taobao`: the ranking check of one tracking list without
// the window. It reads the same files the window reads, runs the same engine and
// writes the list file exactly as the window's run would.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>

#include "cli/check_alerts.h"
#include "cli/command_line.h"
#include "cli/command_page_source.h"
#include "cli/command_settings.h"
#include "cli/events_beside_work.h"
#include "cli/marketplace_argument.h"
#include "cli/sort_argument.h"
#include "cli/stop_signals.h"
#include "cli/stored_choices.h"
#include "config/settings.h"
#include "config/working_directory_lock.h"
#include "config/working_files.h"
#include "history/history_observer.h"
#include "history/history_store.h"
#include "lists/list_file.h"
#include "ranking/failure_texts.h"
#include "ranking/ranking_engine.h"
#include "ranking/ranking_settings.h"
#include "ranking/search_scan.h"
#include "ranking/sort_orders.h"
#include "web/file_store.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// A page count given on the command line: decimal digits only, 1 up to the largest
// count a row can have.
std::optional<std::int32_t> page_count_argument(const QString& text) {
  // Ten characters are enough for any int32 (2147483647 has ten digits), and ten digits cannot
  // overflow the int64 accumulator, whose largest possible value here is 9999999999.
  if (text.isEmpty() || text.size() > 10) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (const QChar c : text) {
    // Signs, spaces and other non-digits are refused, so "+5" and " 5" fail. Leading zeros pass,
    // so "007" gives 7.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return std::nullopt;
    }
    value = value * 10 + (c.unicode() - '0');
  }
  // This refuses "0" and values past the int32 range such as "3000000000".
  if (value < 1 || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// Why a list file was not taken, or nothing when its rows (none for a missing file)
// were read.
std::optional<QString> list_file_problem(const std::filesystem::path& path,
                                         const ListFileRead& read) {
  // The native path is decoded with the locale's file-name encoding so that it can appear in the
  // messages.
  const QString name = QFile::decodeName(path.native().c_str());
  switch (read.file_problem) {
    case FileProblem::none:
    // A missing file is no problem: it reads as no rows, and the command then reports an empty
    // list.
    case FileProblem::missing:
      break;
    case FileProblem::not_regular:
      return QStringLiteral("cannot read the list file %1: not a regular file").arg(name);
    case FileProblem::too_large:
      return QStringLiteral("the list file %1 is larger than %2 MiB; it was left as it is")
          .arg(name)
          .arg(kListFileSizeLimit / kMebibyte);
    case FileProblem::unreadable:
      return QStringLiteral("cannot read the list file %1").arg(name);
  }
  // The row limit is checked only when the file itself was readable. The command stops here before
  // anything is written, so the file stays as it was.
  if (read.too_many_rows) {
    return QStringLiteral("the list file %1 holds more than %2 rows; it was left as it is")
        .arg(name)
        .arg(kListRowLimit);
  }
  return std::nullopt;
}

// Prints one line per row as it ends and, on a terminal, a progress line that is
// rewritten in place.
class ConsoleReports : public RankingObserver {
 public:
  // Progress is drawn only when standard output is a terminal, so redirected output holds only the
  // per-row result lines.
  ConsoleReports(size_t row_count, Marketplace marketplace)
      : row_count_(row_count), marketplace_(marketplace), progress_(::isatty(STDOUT_FILENO) == 1) {}

  void row_started(int row, const TrackedItem& row_now, std::int32_t page_count) override {
    // The mutex keeps row_now_, page_count_ and the terminal output consistent if observer calls
    // overlap.
    std::lock_guard lock(mutex_);
    page_count_ = page_count;
    row_now_ = row_now;
    show_progress(row, 0);
  }
  // As the window does, for a Paipai address without exactly one item code.
  void item_key_missing(int) override {
    if (marketplace_ != Marketplace::paipai) {
      return;
    }
    std::lock_guard lock(mutex_);
    clear_progress();
    // Progress is cleared first; otherwise the message would continue the progress text on the
    // same line.
    print_error_line(row_label(row_now_) + from_gbk_text(kItemCodeFailedMessage));
  }
  // The row's page count is the one row_started stored, and the third argument is ignored.
  void pages_done(int row, std::int32_t done, std::int32_t) override {
    std::lock_guard lock(mutex_);
    show_progress(row, done);
  }
  void row_finished(int, const TrackedItem& row_after, const RowOutcome& outcome) override {
    std::lock_guard lock(mutex_);
    clear_progress();
    print_line(row_label(row_after) + from_gbk_text(outcome_text_with_reason(outcome)));
  }
  void run_finished(const std::vector<TrackedItem>&) override {
    std::lock_guard lock(mutex_);
    clear_progress();
  }

 private:
  void show_progress(int row, std::int32_t pages_done) {
    if (!progress_) {
      return;
    }
    // "\r\033[K" returns to the line start and erases it, so each update replaces the last. Rows
    // are shown from 1: row 0 of 12 with 3 pages prints "row 1/12, page 0/3". There is no newline,
    // so the flush makes it appear at once.
    std::printf("\r\033[Krow %d/%zu, page %d/%d", row + 1, row_count_, pages_done, page_count_);
    std::fflush(stdout);
  }
  void clear_progress() {
    if (progress_) {
      // The line is erased without a newline, so the next printed line starts at its first column.
      std::fputs("\r\033[K", stdout);
    }
  }

  // "id<TAB>keyword<TAB>": how a printed line names its row.
  static QString row_label(const TrackedItem& row) {
    return from_gbk_text(row[0]) + QLatin1Char('\t') + from_gbk_text(row[1]) + QLatin1Char('\t');
  }

  const size_t row_count_;
  const Marketplace marketplace_;
  const bool progress_;
  TrackedItem row_now_;
  std::mutex mutex_;
  std::int32_t page_count_ = 0;
};

// How long a check waits by default for the working directory, and at most.
constexpr int kDefaultWaitMinutes = 60;
// 7 × 24 × 60 = 10080 minutes, one week.
constexpr int kLongestWaitMinutes = 7 * 24 * 60;

struct CheckRequest {
  Marketplace marketplace = Marketplace::paipai;
  std::optional<std::int32_t> pages;
  std::optional<SortOrder> sort;
  int wait_minutes = kDefaultWaitMinutes;
};

// Both checks are needed. toInt fails on numbers beyond int such as "99999999999", while the digit
// check refuses signs and spaces such as "+5". "0" passes and means do not wait.
std::optional<int> wait_minutes_argument(const QString& text) {
  bool number = false;
  const int minutes = text.toInt(&number);
  const bool digits_only = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
  if (!number || !digits_only || minutes > kLongestWaitMinutes) {
    return std::nullopt;
  }
  return minutes;
}

// Takes the working directory's lock, waiting up to the request's bound while
// another shopkeeper writes there. Returns the exit code when the check is not to go on.
std::optional<int> take_directory(WorkingDirectoryLock& lock, const CheckRequest& request,
                                  const StopSignals& stop_signals, const CommandParser& command) {
  const QString directory = QDir::currentPath();
  WorkingDirectoryLock::Attempt attempt = lock.try_lock();
  // Only a busy directory with a positive wait is waited for. With --wait 0, a busy directory goes
  // straight to the exit-3 message below.
  if (attempt == WorkingDirectoryLock::Attempt::busy && request.wait_minutes > 0) {
    print_error_line(QStringLiteral("shopkeeper check: the working directory %1 is in use by "
                                    "another shopkeeper (a window saving a list, or another "
                                    "check); waiting for it, at most %2 minutes")
                         .arg(directory)
                         .arg(request.wait_minutes));
    // The predicate lets a stop signal end the wait early.
    attempt = lock.wait_for(std::chrono::minutes(request.wait_minutes),
                            [&stop_signals] { return stop_signals.received() != 0; });
  }
  // This is checked after the attempt, so a signal during the wait ends with 130 or 143 rather
  // than a lock message.
  if (stop_signals.received() != 0) {
    return StopSignals::exit_code(stop_signals.received());
  }
  switch (attempt) {
    case WorkingDirectoryLock::Attempt::taken:
      return std::nullopt;
    // A directory that cannot be locked is used anyway, with a warning, instead of failing the
    // check.
    case WorkingDirectoryLock::Attempt::unsupported:
      print_error_line(QStringLiteral("shopkeeper check: the working directory %1 cannot be "
                                      "locked (%2); going on as its only user")
                           .arg(directory, QString::fromLocal8Bit(lock.problem().c_str())));
      return std::nullopt;
    case WorkingDirectoryLock::Attempt::busy:
      break;
  }
  // Only a busy directory reaches this point. The message depends on whether the check waited, and
  // the exit code is 3 either way.
  return command.fail(
      request.wait_minutes > 0
          ? QStringLiteral("the working directory %1 was still in use by another shopkeeper "
                           "after %2 minutes; nothing was written")
                .arg(directory)
                .arg(request.wait_minutes)
          : QStringLiteral("the working directory %1 is in use by another shopkeeper (a window "
                           "or a check run); nothing was written")
                .arg(directory),
      kExitDirectoryInUse);
}

}  // namespace

int run_check_command(const QStringList& arguments) {
  CommandParser command(
      QStringLiteral("check"),
      QStringLiteral("paipai|taobao [--pages N] [--sort NAME] [--wait MINUTES]"),
      QStringLiteral(
          "Checks the ranking of every row of the marketplace's tracking list, as the window's "
          "start button does, and rewrites the list file.\n"
          "Without --pages and --sort it uses the page count and the sort choice the window "
          "last stored.\n"
          "Prints one line per row: id, keyword, result.\n"
          "While a window saves a list or another check runs in the working directory, it waits "
          "for its turn.\n"
          "On SIGTERM, SIGINT or SIGHUP it stops taking rows, keeps the rows it finished in the "
          "list file, sends their alerts (giving each channel at most 5 seconds) and ends.\n"
          "Exit status: 0 every row was checked, 1 some row failed (or a file could not be read "
          "or written), 2 bad usage, 3 the working directory stayed in use longer than --wait "
          "allows, 130 stopped by SIGINT, 143 stopped by SIGTERM or SIGHUP."));
  QCommandLineParser& parser = command.parser();
  const QCommandLineOption pages_option(QStringLiteral("pages"),
                                        QStringLiteral("Scan N result pages per row (N >= 1)."),
                                        QStringLiteral("N"));
  const QCommandLineOption sort = sort_option();
  const QCommandLineOption wait_option(
      QStringLiteral("wait"),
      QStringLiteral("Wait at most MINUTES for a working directory in use (default %1; 0: do "
                     "not wait, exit 3).")
          .arg(kDefaultWaitMinutes),
      QStringLiteral("MINUTES"));
  parser.addOptions({pages_option, sort, wait_option});
  parser.addPositionalArgument(QStringLiteral("marketplace"),
                               QStringLiteral("The marketplace: paipai or taobao."));
  if (const std::optional<int> done = command.parse(arguments)) {
    return *done;
  }

  CheckRequest request;
  const QStringList positional = parser.positionalArguments();
  int exit_code = kExitSuccess;
  // When the argument is missing or unknown, the returned value is empty and exit_code holds the
  // status.
  const std::optional<Marketplace> marketplace =
      marketplace_argument(command, positional, exit_code);
  if (!marketplace) {
    return exit_code;
  }
  request.marketplace = *marketplace;
  // An explicit --pages replaces the count the window stored.
  if (parser.isSet(pages_option)) {
    request.pages = page_count_argument(parser.value(pages_option));
    if (!request.pages) {
      return command.usage_error(QStringLiteral("--pages '%1' is not a page count from 1 to %2")
                                     .arg(parser.value(pages_option))
                                     .arg(std::numeric_limits<std::int32_t>::max()));
    }
  }
  // A bad sort name shows in exit_code, not in the returned value, since giving no --sort also
  // returns nothing.
  request.sort = sort_argument(command, sort, request.marketplace, positional[0], exit_code);
  if (exit_code != kExitSuccess) {
    return exit_code;
  }

  if (parser.isSet(wait_option)) {
    const std::optional<int> minutes = wait_minutes_argument(parser.value(wait_option));
    if (!minutes) {
      return command.usage_error(QStringLiteral("--wait '%1' is not a number of minutes from 0 "
                                                "to %2")
                                     .arg(parser.value(wait_option))
                                     .arg(kLongestWaitMinutes));
    }
    request.wait_minutes = *minutes;
  }

  RankingStop stop;
  // The handler exists before the lock is tried, so a signal during the wait is already counted
  // and asks the run to stop.
  const StopSignals stop_signals([&stop] { stop.request_stop(); });
  WorkingDirectoryLock lock;
  if (const std::optional<int> done = take_directory(lock, request, stop_signals, command)) {
    return *done;
  }

  const std::filesystem::path control_state = working_directory_file(kControlStateFile);
  RankingOptions options;
  options.marketplace = request.marketplace;
  if (request.pages) {
    options.page_count = *request.pages;
    // Both the number and its text are set: "--pages 3" gives 3 and "3".
    options.page_count_text = std::to_string(*request.pages);
  } else {
    options.page_count_text = stored_page_count_text(control_state);
    options.page_count = parse_page_count(options.page_count_text);
    // A stored text whose parsed count is below 1 stops the check with a usage error.
    if (options.page_count < 1) {
      return command.usage_error(
          QStringLiteral("the page count the window stored ('%1') is not a positive number; "
                         "give --pages")
              .arg(from_gbk_text(options.page_count_text)));
    }
  }
  const Text sort_choice = request.sort ? *sort_text(request.marketplace, *request.sort)
                                        : stored_sort_text(control_state, request.marketplace);
  // The choice is captured by value, so every row of the run gets the same sort text.
  options.sort_choice = [sort_choice] { return sort_choice; };
  const Settings settings = load_command_settings();
  options.search_address_parts = settings.search_address_parts;
  apply_ranking_settings(settings, options);
  options.stop = &stop;

  const bool paipai = request.marketplace == Marketplace::paipai;
  const std::filesystem::path list_file =
      working_directory_file(paipai ? kPaipaiListFile : kTaobaoListFile);
  // The list is read only after the lock is held, so no other shopkeeper rewrites it between this
  // read and the write below.
  ListFileRead read = read_list_file(list_file);
  if (const std::optional<QString> problem = list_file_problem(list_file, read)) {
    return command.fail(*problem, kExitRowFailed);
  }
  std::vector<TrackedItem> rows = std::move(read.rows);
  // An empty list, which includes a missing file, ends with status 0 and writes nothing.
  if (rows.empty()) {
    print_line(QStringLiteral("the %1 list is empty: nothing to check").arg(positional[0]));
    return kExitSuccess;
  }

  // The browser engine answers on this thread, so the run goes on another meanwhile.
  std::unique_ptr<PageSource> browser =
      command_page_source(settings, request.marketplace, command, exit_code);
  if (exit_code != kExitSuccess) {
    return exit_code;
  }
  options.page_source = browser.get();
  WorkerPool pool;
  ConsoleReports console(rows.size(), options.marketplace);
  HistoryObserver history(
      history_file(), options.marketplace, CheckOrigin::command_line, options.sort_choice,
      [](const Text& problem) { print_error_line(from_gbk_text(problem)); }, options.scan_rules);
  CheckAlerts alerts(options.marketplace, settings);
  const auto run = [&] {
    return run_ranking(std::move(rows), options, {&console, &history, alerts.observer()}, pool);
  };
  // With a browser page source, this thread keeps handling events while the run goes on another.
  // Without one, the run happens right here.
  const RankingResult result = browser ? run_beside_events(run) : run();
  // The page source ends right after the run and before any file is written; for a browser source
  // this closes the engine.
  browser.reset();
  const bool list_written =
      result.outcomes.empty() || replace_file_contents(list_file, format_list_text(result.rows));
  // The finished rows are in the list and the history: their moves are told too.
  if (result.stopped) {
    alerts.send_before_leaving();
  } else {
    alerts.send();
  }
  if (!list_written) {
    // A failed write gives status 1 and leaves the old file content in place.
    return command.fail(QStringLiteral("cannot write the list file %1; its former content is kept")
                            .arg(QFile::decodeName(list_file.native().c_str())),
                        kExitRowFailed);
  }
  // Advice on failed rows is printed even for a run a signal stopped.
  if (const Text advice = failed_rows_advice(options.marketplace, result.outcomes);
      !advice.empty()) {
    print_error_line(from_gbk_text(advice));
  }
  if (result.stopped) {
    // The exit code follows the signal: 130 for SIGINT, 143 for SIGTERM or SIGHUP.
    return command.fail(QStringLiteral("stopped by a signal after %1 of %2 rows; the finished rows "
                                       "are kept in the list")
                            .arg(result.outcomes.size())
                            .arg(result.rows.size()),
                        StopSignals::exit_code(stop_signals.received()));
  }
  // A finished run returns 1 if any row failed, otherwise 0.
  return result.any_failed() ? kExitRowFailed : kExitSuccess;
}

}  // namespace shop
