/*
 * Completes relative paths and cuts out folder parts, by the platform's own rules for separators
 * and absolute paths.
 */
#include "port/paths.h"

namespace kram::port {

std::string full_path(std::string_view path) {
  if (is_absolute_path(path)) return std::string(path);
  while (path.size() >= 2 && path[0] == '.' && is_path_separator(path[1])) path.remove_prefix(2);
  // "./." is down to "." here and adds nothing to the working folder.
  if (path == ".") path = {};
  return working_folder() + std::string(path);
}

std::string folder_of(std::string_view path) {
  std::size_t end = path.size();
  while (end > 0 && !is_path_separator(path[end - 1])) --end;
  return std::string(path.substr(0, end));
}

}  // namespace kram::port
