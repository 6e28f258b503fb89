/*
 * Holds a record lock from a forked child, because locks taken by one process never conflict with
 * each other. The child reports through a pipe before it sleeps, so the constructor returns with
 * the outcome known.
 */
#include "support/lock_holder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kram::testing {

LockHolder::LockHolder(const std::string& path, int hold_seconds, short type) {
  int ready[2];
  if (pipe(ready) != 0) ADD_FAILURE() << "pipe";
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    const int fd = open(path.c_str(), type == F_RDLCK ? O_RDONLY : O_RDWR);
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    const char status = (fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0) ? 'y' : 'n';
    if (write(ready[1], &status, 1) != 1) _exit(1);
    sleep(static_cast<unsigned>(hold_seconds));
    _exit(0);
  }
  close(ready[1]);
  char status = 'n';
  if (read(ready[0], &status, 1) != 1) status = 'n';
  close(ready[0]);
  EXPECT_EQ(status, 'y') << "the holder could not lock " << path;
}

LockHolder::~LockHolder() {
  release();
}

void LockHolder::release() {
  // Also covers a failed fork, whose -1 would make kill() signal every process it can reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace kram::testing
