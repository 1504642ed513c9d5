// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/file_reports.h"

#include <QString>
#include <string>

#include "ui/gbk.h"
#include "ui/message.h"
#include "web/system_texts.h"

namespace shop {
namespace {

Text display_name(const std::filesystem::path& file) {
  // Only the file name is shown, not its directory; it goes through QString to become GBK.
  return to_gbk(QString::fromStdString(file.filename().native()));
}

void report(const std::filesystem::path& file, const Text& problem, const Text& consequence) {
  // The text is the file name, then the problem, then the consequence.
  show_message(display_name(file) + problem + consequence, kDefaultMessageTitle, 64);
}

}  // namespace

void report_file_problem(const std::filesystem::path& file, FileProblem problem,
                         std::uintmax_t size_limit, const Text& consequence) {
  switch (problem) {
    case FileProblem::not_regular:
      report(file, kNotRegularFileText, consequence);
      break;
    case FileProblem::too_large:
      // The limit is shown in whole MiB, rounded down, so the 16 MiB list cap reads "16 MiB".
      report(file, kBeyondLimitText + std::to_string(size_limit / kMebibyte) + " MiB", consequence);
      break;
    // These give no message.
    case FileProblem::none:
    case FileProblem::missing:
    case FileProblem::unreadable:
      break;
  }
}

void report_too_many_rows(const std::filesystem::path& file, size_t row_limit,
                          const Text& consequence) {
  // For example, a limit of 100000 shows as 100000 followed by the rows unit.
  report(file, kBeyondLimitText + std::to_string(row_limit) + kRowsUnit, consequence);
}

}  // namespace shop
