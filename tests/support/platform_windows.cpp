/*
 * Makes scratch folders under the system's temporary path, and installs the program as a copy.
 */
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "support/platform.h"

namespace kram::test {

std::string make_temp_dir() {
  char base[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof base, base);
  // A result above MAX_PATH is the size needed, not a length written, so base would hold no path.
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("GetTempPath failed");
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string path =
        std::string(base) + "kram-test-" + std::to_string(GetCurrentProcessId()) + "-" +
        std::to_string(GetTickCount64() % 100000) + "-" + std::to_string(attempt);
    if (CreateDirectoryA(path.c_str(), nullptr)) return path + "\\";
    // Only a name already taken is worth another attempt with the next suffix.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("CreateDirectory failed");
}

void place_program(const std::string& binary, const std::string& path) {
  // TRUE makes the copy fail when path already exists, rather than replace it.
  if (!CopyFileA(binary.c_str(), path.c_str(), TRUE)) throw std::runtime_error("copy failed");
}

std::string program_file_name() {
  return "KRAM.EXE";
}

// The C runtime's record of the started file, apart from the module name the program reads.
std::string running_program_path() {
  return _pgmptr;
}

}  // namespace kram::test
