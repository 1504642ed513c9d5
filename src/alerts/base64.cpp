// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/base64.h"

#include <openssl/evp.h>

namespace shop {

std::string base64(std::string_view bytes) {
  // Four characters per started group of three bytes, plus room for the NUL that EVP_EncodeBlock
  // writes. Example: 5 bytes give 8 + 1.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  // `written` excludes the NUL, so the resize drops it.
  text.resize(static_cast<size_t>(written));
  return text;
}

}  // namespace shop
