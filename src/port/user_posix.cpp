#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "port/files.h"
#include "port/user.h"

namespace kram::port {

// The name is looked up in /etc/passwd itself: the programs are linked statically, and the C
// library's look-up would load its name services at run time. A user those services alone
// know is named by number.
std::string user_name() {
  const std::string uid = std::to_string(::geteuid());
  constexpr std::size_t kPasswdLimit = 1 << 20;
  const Result<std::string> passwd = read_small_file("/etc/passwd", kPasswdLimit);
  std::string_view rest = passwd ? std::string_view(*passwd) : std::string_view();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // name:password:uid:...
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first == std::string_view::npos ? 0 : first + 1);
    if (first == 0 || first == std::string_view::npos || second == std::string_view::npos) {
      continue;
    }
    const std::size_t third = line.find(':', second + 1);
    if (line.substr(second + 1, third - second - 1) == uid)
      return std::string(line.substr(0, first));
  }
  return "uid " + uid;
}

bool may_write(const std::string& path) {
  // The effective ids decide, as they decide the door's own opens.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace kram::port
