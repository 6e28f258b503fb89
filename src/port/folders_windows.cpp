/*
 * Lists a folder with a wildcard search, whose failure comes back as an errno number, and tests
 * for one by its attributes.
 */
#include <windows.h>

#include "port/errors_windows.h"
#include "port/folders.h"

namespace kram::port {

Result<std::vector<std::string>> folder_entries(const std::string& folder) {
  std::string pattern = folder;
  // "C:\bbs" becomes "C:\bbs\*"; an empty name stays bare and searches "*", the working folder.
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A drive's root has no "." entry, so an empty one matches nothing: no failure.
    if (error == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
    return Failure{errno_of(error), {}};
  }
  std::vector<std::string> entries;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") entries.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return entries;
}

bool is_folder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The failure value has every bit set, the directory bit too, so it must be ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kram::port
