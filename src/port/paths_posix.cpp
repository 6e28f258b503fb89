/*
 * Answers the path questions by POSIX rules, with /proc/self/exe naming the running program.
 */
#include <unistd.h>

#include "port/paths.h"

namespace kram::port {

char path_separator() {
  return '/';
}

bool is_path_separator(char c) {
  return c == '/';
}

bool is_absolute_path(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

std::string executable_path() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink writes no closing zero, so the count sets the length; 0 or -1 gives an empty string.
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string working_folder() {
  char buffer[4096];
  std::string folder = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
  // The root is already "/" and must not become "//".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace kram::port
