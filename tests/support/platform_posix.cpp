/*
 * Makes scratch folders with mkdtemp, installs the program as a symlink, and reads the running
 * test's path from /proc.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/platform.h"

namespace kram::test {

std::string make_temp_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kram-test-XXXXXX";
  // mkdtemp fills in the X's in place, so pattern names the real folder only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern + "/";
}

void place_program(const std::string& binary, const std::string& path) {
  if (symlink(binary.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink failed");
}

std::string program_file_name() {
  return "kram";
}

std::string running_program_path() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

}  // namespace kram::test
