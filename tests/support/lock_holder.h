// Another program holding a file: a child process that takes a whole-file write lock (or a
// read lock, as another node's reader does) with a plain process lock (which meets open-file
// locks too) and keeps it until it ends or is let go.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <string>

namespace kram::testing {

class LockHolder {
 public:
  LockHolder(const std::string& path, int hold_seconds, short type = F_WRLCK);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  void release();

 private:
  pid_t pid_ = -1;
};

}  // namespace kram::testing
