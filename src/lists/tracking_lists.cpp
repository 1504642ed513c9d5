// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/tracking_lists.h"

#include "lists/list_store.h"
#include "web/file_store.h"

namespace shop {

// Each call builds a new TrackingList that points at the form's view without owning it.
TrackingList paipai_list(const MainForm& form) {
  return {Marketplace::paipai, form.超级列表框1, working_directory_file(kPaipaiListFile)};
}

TrackingList taobao_list(const MainForm& form) {
  return {Marketplace::taobao, form.超级列表框2, working_directory_file(kTaobaoListFile)};
}

// Any index other than 0 or 1, negative ones included, yields nullopt, which run_ranking_check
// treats as nothing to do.
std::optional<TrackingList> tracking_list_of_page(const MainForm& form, int page) {
  switch (page) {
    case 0:
      return paipai_list(form);
    case 1:
      return taobao_list(form);
    default:
      return std::nullopt;
  }
}

}  // namespace shop
