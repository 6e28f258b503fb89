/*
 * Takes whole-file record locks in forked children, so that they conflict with the test's own. A
 * holder child reports its result through a pipe and sleeps until killed, while a probe child
 * tries the lock once and answers with its exit code.
 */
#include "support/lock_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kram::test {

struct LockHolder::Process {
  pid_t pid = -1;
};

LockHolder::LockHolder(const std::string& path, int hold_seconds, Hold hold)
    : process_(std::make_unique<Process>()) {
  const short type = hold == Hold::Reader ? F_RDLCK : F_WRLCK;
  int ready[2];
  if (pipe(ready) != 0) ADD_FAILURE() << "pipe";
  process_->pid = fork();
  if (process_->pid == 0) {
    close(ready[0]);
    // A read lock needs a descriptor open for reading, and a write lock one open for writing.
    const int fd = open(path.c_str(), type == F_RDLCK ? O_RDONLY : O_RDWR);
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    const char status = (fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0) ? 'y' : 'n';
    if (write(ready[1], &status, 1) != 1) _exit(1);
    sleep(static_cast<unsigned>(hold_seconds));
    _exit(0);
  }
  // With the parent's write end closed, a child that dies before reporting gives end of file here,
  // not an endless wait.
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
  if (process_->pid <= 0) return;
  kill(process_->pid, SIGKILL);
  // Once the child is reaped its lock is gone, so the file is free on return.
  waitpid(process_->pid, nullptr, 0);
  process_->pid = -1;
}

bool held_against_others(const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(path.c_str(), O_RDWR);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fd < 0) _exit(2);
    // Exit code 1 means refused and 2 means the file did not open; only 1 counts as held.
    _exit(fcntl(fd, F_SETLK, &whole) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

}  // namespace kram::test
