// Another program holding a file: a process of its own takes the hold and keeps it until it
// ends (after hold_seconds) or is let go. A writer's hold keeps everyone out; a reader's, as
// another node's reader takes it, keeps out only writers. On POSIX a forked child takes a
// whole-file record lock (a plain process lock, which meets open-file locks too); on Windows a
// helper program opens the file with the share mode the locked path uses for the same hold.
#pragma once

#include <memory>
#include <string>

namespace kram::test {

enum class Hold { Writer, Reader };

class LockHolder {
 public:
  LockHolder(const std::string& path, int hold_seconds, Hold hold = Hold::Writer);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  void release();

 private:
  struct Process;
  std::unique_ptr<Process> process_;
};

// Whether a process other than this one is refused a writer's hold of the file right now.
bool held_against_others(const std::string& path);

}  // namespace kram::test
