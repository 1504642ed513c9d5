// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_text.h"

#include "web/unicode_text.h"

namespace shop {

QString terminal_text(const Text& text) {
  Text shown = text;
  // Only bytes below 0x20 and the byte 0x7f are replaced, before the GBK conversion; GBK multibyte
  // sequences contain neither.
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      c = ' ';
    }
  }
  return QString::fromStdString(gbk_to_utf8(shown));
}

}  // namespace shop
