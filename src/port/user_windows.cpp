/*
 * Answers who the program runs as and whether a path may be written, from the login name and file
 * attributes alone.
 */
#include <windows.h>

#include "port/user.h"

namespace kram::port {

std::string user_name() {
  char name[256];
  DWORD size = sizeof name;
  // On success size counts the terminating null, so 1 means an empty name and falls through to the
  // fixed wording.
  if (GetUserNameA(name, &size) && size > 1) return std::string(name, size - 1);
  return "this user";
}

bool may_write(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
  return !(attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace kram::port
