// A creating open its folder refuses, told apart from a file that refuses it: only the
// second may be another program's doing that a wait could outlast. Root may write any
// folder, so the opens run in a child without root's rights.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "port/append_open.h"
#include "port/files.h"
#include "port/result.h"
#include "port/shared_open.h"
#include "port/user.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

namespace kram::port {
namespace {

// One attempt of the locked path, as the shared opens make it.
int shared_attempt(const std::string& path, const StreamMode& m, OpenFor operation) {
  SharedOpener opener(path, m, operation);
  return opener.attempt().error();
}

StreamMode mode(char kind, bool update = false) {
  StreamMode m;
  m.valid = true;
  m.kind = kind;
  m.update = update;
  return m;
}

TEST(CreationRefusal, AFolderThatRefusesANewFileIsNotAFileThatRefuses) {
  test::TempDir dir;
  const std::string locked = dir.file("locked/");
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  test::write_file(locked + "THERE", "x");
  chmod((locked + "THERE").c_str(), 0444);
  chmod(locked.c_str(), 0555);
  chmod(dir.path().c_str(), 0755);
  struct Case {
    const char* what;
    std::function<int()> open;  // the error, 0 when it opened
    int error;
  } cases[] = {
      {"plain append of a new file", [&] { return open_plain(locked + "NEW", mode('a')).error(); },
       kFolderNotWritable},
      {"plain write of a new file", [&] { return open_plain(locked + "NEW", mode('w')).error(); },
       kFolderNotWritable},
      {"locked append of a new file",
       [&] { return shared_attempt(locked + "NEW", mode('a'), OpenFor::Append); },
       kFolderNotWritable},
      {"locked truncate of a new file",
       [&] { return shared_attempt(locked + "NEW", mode('w'), OpenFor::Truncate); },
       kFolderNotWritable},
      {"the log's open of a new file", [&] { return open_append_only(locked + "NEW").error(); },
       kFolderNotWritable},
      // The file is there and refuses: the system's own error, which the shared opens wait on.
      {"locked append of a read-only file",
       [&] { return shared_attempt(locked + "THERE", mode('a'), OpenFor::Append); }, EACCES},
      {"update of a read-only file",
       [&] { return shared_attempt(locked + "THERE", mode('r', true), OpenFor::Plain); }, EACCES},
      // Nothing is made, so nothing is refused; a missing folder stays what it is.
      {"update of a new file",
       [&] { return shared_attempt(locked + "NEW", mode('r', true), OpenFor::Plain); }, ENOENT},
      {"append in a missing folder",
       [&] { return open_plain(dir.file("missing/NEW"), mode('a')).error(); }, ENOENT},
  };
  for (const Case& c : cases) {
    const std::optional<int> code =
        test::exit_code_as_other_user([&] { return c.open() == c.error ? 0 : 1; });
    if (!code) GTEST_SKIP() << "cannot drop root's rights here";
    EXPECT_EQ(*code, 0) << c.what;
  }
  EXPECT_FALSE(test::file_exists(locked + "NEW"));
}

TEST(CreationRefusal, IsWordedWithTheFolderAndTheUser) {
  EXPECT_EQ(reason_of(kFolderNotWritable, "/bbs/doors/kram/KRAM.DAT", "door folder"),
            "the door folder /bbs/doors/kram/ is not writable by " + user_name());
  EXPECT_EQ(worded(kFolderNotWritable, "open the note file", "/bbs/knl/NOTE.3").problem,
            "cannot open the note file /bbs/knl/NOTE.3: the folder /bbs/knl/ is not writable by " +
                user_name());
  // Every other reason is the plain one, whatever the path.
  EXPECT_EQ(reason_of(ENOENT, "/x/y", "door folder"), reason_of(ENOENT));
}

}  // namespace
}  // namespace kram::port
