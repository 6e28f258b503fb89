#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "port/user.h"

namespace kram::port {

std::string user_name() {
  const uid_t uid = ::geteuid();
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(4096);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name) {
    return found->pw_name;
  }
  return "uid " + std::to_string(uid);
}

bool may_write(const std::string& path) {
  // The effective ids decide, as they decide the door's own opens.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace kram::port
