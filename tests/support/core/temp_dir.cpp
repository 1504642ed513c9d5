// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/core/temp_dir.h"

#include <iconv.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace shop::testing {

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "shopkeeper-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place in `pattern` and creates the folder, readable only by its
  // owner.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Gives the owner full rights on the top folder again in case a test removed them. The error
  // codes are ignored, so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::file(std::string_view name) const {
  // Joins by text rather than operator/, so a `name` that starts with "/" stays inside the folder
  // instead of replacing the path.
  return std::filesystem::path(path_.native() + "/" + std::string(name));
}

// The base TempDir is built first, so the folder exists before the working directory changes to
// it.
TempWorkingDirectory::TempWorkingDirectory() : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path());
}

// Runs before ~TempDir, so the former directory is restored before the folder is removed.
TempWorkingDirectory::~TempWorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string gbk(std::string_view utf8) {
  iconv_t converter = iconv_open("GBK", "UTF-8");
  // Each GBK character takes at most 2 bytes and each UTF-8 character at least 1, so 2n bytes
  // suffice. For example, one 3-byte Chinese character becomes 2 bytes.
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in_ptr = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  const size_t result = iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(converter);
  // The converter is closed first, so a text with no GBK form throws without leaking it.
  if (result == static_cast<size_t>(-1)) {
    throw std::runtime_error("text has no GBK form");
  }
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace shop::testing
