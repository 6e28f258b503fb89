/*
 * Gives the Windows answers on separators and on where the running program's file lies.
 */
#include <windows.h>

#include <vector>

#include "doorkit/path.h"

namespace kram::doorkit {

char path_separator() {
  return '\\';
}

bool is_path_separator(char c) {
  return c == '\\' || c == '/';
}

std::string executable_path() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // n equal to the size means the path was cut, so the buffer doubles from 260 up to 33280
    // before giving up.
    if (n < buffer.size()) return std::string(buffer.data(), n);
    if (buffer.size() >= 32768) return {};  // the longest path the system has
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace kram::doorkit
