/*
 * Forks so that body can run without root's rights in a child, whose exit status carries the
 * result back to the waiting parent.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "support/other_user.h"

namespace kram::test {

std::optional<int> exit_code_as_other_user(const std::function<int()>& body) {
  constexpr int kCannotDrop = 99;
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once setuid has given up root, setgid would be refused.
    if (geteuid() == 0 && (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)) {
      _exit(kCannotDrop);
    }
    int code = 98;
    try {
      code = body();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 98;
  if (WEXITSTATUS(status) == kCannotDrop) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace kram::test
