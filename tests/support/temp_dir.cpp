/*
 * Gives tests a scratch folder that lasts as long as its object, and helpers that write and read
 * files byte for byte.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

#include "support/platform.h"

namespace kram::test {

TempDir::TempDir() {
  path_ = make_temp_dir();
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure there instead of throwing, which in a
  // destructor would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  // A file that did not open adds no characters, so the result is empty.
  all << in.rdbuf();
  return all.str();
}

bool file_exists(const std::string& path) {
  return std::filesystem::exists(path);
}

std::string info_file(const std::initializer_list<std::string_view>& lines) {
  std::string out;
  for (std::string_view line : lines) {
    out.append(line);
    out.append("\r\n");
  }
  return out;
}

}  // namespace kram::test
