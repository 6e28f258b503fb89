/*
 * Answers the path questions by Windows rules, taking both slashes as separators but adding only
 * backslashes.
 */
#include <windows.h>

#include <direct.h>

#include <vector>

#include "port/paths.h"

namespace kram::port {

char path_separator() {
  return '\\';
}

bool is_path_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_absolute_path(std::string_view path) {
  if (!path.empty() && is_path_separator(path.front())) return true;  // the drive's root, UNC
  // "C:\kram" is absolute; "C:kram" is not, as it starts from that drive's current folder.
  const bool drive = path.size() >= 3 &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive && path[1] == ':' && is_path_separator(path[2]);
}

std::string executable_path() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path cut short returns the whole buffer size, so only a smaller n is complete; otherwise
    // the buffer doubles, 260 to 520 and on, until it holds at least 32768.
    if (n < buffer.size()) return std::string(buffer.data(), n);
    if (buffer.size() >= 32768) return {};  // the longest path the system has
    buffer.resize(buffer.size() * 2);
  }
}

std::string working_folder() {
  char buffer[MAX_PATH * 4];
  std::string folder = _getcwd(buffer, sizeof buffer) ? buffer : ".";
  if (folder.empty() || !is_path_separator(folder.back())) folder += '\\';
  return folder;
}

}  // namespace kram::port
