// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carrying a tracking list between its list view and its list file.

#include <filesystem>

#include "config/working_files.h"
#include "lists/list_file.h"
#include "ui/tracking_list_view.h"

namespace shop {

// Appends one row per line of the file; a missing or unreadable file adds nothing. A
// file that is not a regular one, or beyond the caps of a list file, adds nothing
// either and the user is told so in one message.
void load_list_file(TrackingListView& view, const std::filesystem::path& path);
// Replaces the file (through a symlink, the file it leads to) by the view's rows; a
// failure is not reported and leaves the former file whole.
void save_list_file(const TrackingListView& view, const std::filesystem::path& path);
// Shows the rows of the file when they differ from the view's (another process
// rewrote it); a file that cannot be read as a list leaves the view alone. Returns
// whether the view changed.
bool reload_changed_list_file(TrackingListView& view, const std::filesystem::path& path);

std::vector<TrackedItem> rows_of(const TrackingListView& view);

}  // namespace shop
