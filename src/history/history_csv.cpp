// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_csv.h"

#include <exception>
#include <functional>
#include <string>

#include "history/check_record.h"
#include "history/history_csv_text.h"
#include "history/history_recorder.h"
#include "history/history_store.h"
#include "web/file_store.h"
#include "web/system_texts.h"

namespace shop {
namespace {

// Only too_large and not_regular have their own messages. Missing, unreadable and none share the
// general cannot-read text, and read_csv_records never passes none.
Text file_problem_message(FileProblem problem) {
  switch (problem) {
    case FileProblem::too_large:
      return kCsvTooLarge;
    case FileProblem::not_regular:
      return kCsvNotRegular;
    case FileProblem::none:
    case FileProblem::missing:
    case FileProblem::unreadable:
      break;
  }
  return kCsvCannotReadMessage;
}

// Reads every record of the file through the checked file reader; false with
// `problem` at the first malformed line or when the file cannot be read.
bool read_csv_records(const std::filesystem::path& csv,
                      const std::function<void(const CheckRecord&)>& use, Text& problem) {
  HistoryCsvReader reader(use);
  // Each chunk goes straight to the parser as it is read, so the file never has to be held whole.
  const FileProblem file_problem = read_regular_file_chunks(
      csv, kCsvImportSizeLimit, [&reader](std::string_view chunk) { return reader.feed(chunk); });
  if (file_problem != FileProblem::none) {
    problem = file_problem_message(file_problem);
    return false;
  }
  // A problem met while feeding is reported as it stands. Otherwise finish catches a text that
  // ends inside a quoted field or has no header row.
  if (!reader.problem().empty() || !reader.finish()) {
    problem = reader.problem();
    return false;
  }
  return true;
}

CsvResult failure(Text problem) {
  CsvResult result;
  result.problem = std::move(problem);
  return result;
}

}  // namespace

CsvResult export_history_csv(const std::filesystem::path& history,
                             const std::filesystem::path& csv) {
  CsvResult result;
  try {
    // The whole CSV text is built in memory before anything is written. A history error or
    // exception along the way therefore returns before replace_file_contents touches the old file.
    std::string out = history_csv_head();
    // When open_existing gives no store, nothing is appended and records stays 0.
    if (std::unique_ptr<HistoryStore> store = HistoryStore::open_existing(history)) {
      store->for_each_record([&](const CheckRecord& record) {
        append_history_csv_line(out, record);
        ++result.records;
      });
    }
    if (!replace_file_contents(csv, out)) {
      return failure(kCsvCannotWriteMessage);
    }
  } catch (const HistoryError& error) {
    return failure(history_problem_message(error.problem()));
  } catch (const std::exception&) {
    return failure(kCsvCannotWriteMessage);  // no memory for the whole file
  }
  result.ok = true;
  return result;
}

CsvResult import_history_csv(const std::filesystem::path& history,
                             const std::filesystem::path& csv) {
  CsvResult result;
  try {
    // The whole file is checked before the history is opened: a file with a
    // malformed line adds nothing.
    Text problem;
    // First pass: the callback discards each record, so the whole file is parsed and validated
    // without opening the history.
    if (!read_csv_records(
            csv, [](const CheckRecord&) {}, problem)) {
      return failure(problem);
    }
    // The history is opened only after the file passed. The file is then read a second time inside
    // the transaction to do the adding.
    std::unique_ptr<HistoryStore> store = HistoryStore::open(history);
    // The lambda returns the second pass's result to in_transaction. A failure on this pass also
    // leaves its reason in problem.
    store->in_transaction([&] {
      return read_csv_records(
          csv,
          [&](const CheckRecord& record) {
            // A false from add counts the record as skipped, one the history already holds, rather
            // than as a failure.
            if (store->add(record)) {
              ++result.records;
            } else {
              ++result.skipped;
            }
          },
          problem);
    });
    // Non-empty only when the second reading failed, for example because the file's contents
    // differ from the first pass.
    if (!problem.empty()) {
      return failure(problem);
    }
  } catch (const HistoryError& error) {
    return failure(history_problem_message(error.problem()));
  } catch (const std::exception&) {
    // Any other exception, such as running out of memory while reading, is reported as a file that
    // could not be read.
    return failure(kCsvCannotReadMessage);
  }
  result.ok = true;
  return result;
}

}  // namespace shop
