// A note write cut short by the system, which only POSIX resource limits can stage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/note_file_fixture.h"
#include "host/note_record.h"
#include "support/temp_dir.h"

namespace kram {
namespace {
using test::read_file;

TEST_F(NoteFile, AWriteThatCannotFinishLeavesOnlyWholeRecords) {
  append();
  const std::string before = read_file(host.file("NOTE.3"));
  ASSERT_EQ(before.size(), 715u);

  // A file system that fills up part-way through the record: the child may grow the file by
  // only 300 of the record's 715 bytes.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{715 + 300, 715 + 300};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    _exit(append() == NoteResult::NotWritten ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(host.file("NOTE.3")), before);

  append();  // and the next record lands whole after the earlier ones
  EXPECT_EQ(read_file(host.file("NOTE.3")).size(), 1430u);
}

}  // namespace
}  // namespace kram
