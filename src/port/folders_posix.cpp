/*
 * Lists a folder through opendir and readdir, handing back errno when it cannot be opened, and
 * tests for one with stat.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "port/folders.h"

namespace kram::port {

Result<std::vector<std::string>> folder_entries(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return Failure{errno, {}};
  std::vector<std::string> entries;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") entries.push_back(name);
  }
  ::closedir(d);
  return entries;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a folder counts as one.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace kram::port
