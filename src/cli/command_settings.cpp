// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_settings.h"

#include "cli/command_line.h"
#include "config/working_files.h"
#include "web/file_store.h"
#include "web/unicode_text.h"

namespace shop {

// Settings are returned even when some values had problems. The problem line is converted from GBK
// to UTF-8 before printing.
Settings load_command_settings() {
  Settings settings = load_settings(working_directory_file(kSettingsFile));
  if (!settings.problems.empty()) {
    print_error_line(
        QString::fromStdString(gbk_to_utf8(settings_problems_line(settings.problems))));
  }
  return settings;
}

}  // namespace shop
