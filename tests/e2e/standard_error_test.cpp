// Where the sysop's messages go on every system: standard error whenever it is not the
// caller's line (a file, or a pipe of its own beside a caller on pipes), never when it is,
// and KRAM.LOG beside the program whatever standard error is.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kram::test {
namespace {

TEST(StandardError, CarriesTheMessageWhereverItIsNotTheCallersLine) {
  const std::string message = "cannot read the store configuration ";
  struct Case {
    const char* where;
    bool to_file;
    bool on_stdout;
  } cases[] = {
      {"a file", true, false},
      {"a pipe of its own, the caller's line on pipes", false, false},
      {"the caller's line", false, true},
  };
  for (const Case& c : cases) {
    DoorFolder folder;  // no KRAM.CFG: the visit ends at once, code 1
    TempDir elsewhere;
    RunOptions options = folder.options(0);
    options.stderr_on_stdout = c.on_stdout;
    if (c.to_file) options.stderr_file = elsewhere.file("errors.txt");
    ProgramRun run(options);
    EXPECT_EQ(run.wait_exit(), 1) << c.where;
    const std::string expected =
        "kram: " + message + folder.door() + "KRAM.CFG: No such file or directory\n";
    const std::string errors = c.to_file ? read_file(options.stderr_file) : run.error_output();
    if (c.on_stdout) {
      EXPECT_EQ(run.output().find("kram:"), std::string::npos) << run.output();
    } else {
      EXPECT_EQ(errors, expected) << c.where;
    }
    // KRAM.LOG beside the program has it in every case.
    EXPECT_NE(read_file(folder.door() + "KRAM.LOG").find("error: " + message + folder.door()),
              std::string::npos)
        << c.where;
  }
}

}  // namespace
}  // namespace kram::test
