// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace shop {
namespace {
ProcessEnder installed_ender;
}

void end_process(int code) {
  // An installed ender replaces the exit entirely. Otherwise stdio buffers are flushed first,
  // since _Exit need not flush them.
  if (installed_ender) {
    installed_ender(code);
    return;
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

ProcessEnder set_process_ender(ProcessEnder ender) {
  return std::exchange(installed_ender, std::move(ender));
}

}  // namespace shop
