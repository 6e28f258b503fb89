#include <gtest/gtest.h>

#include "visit/command_line.h"

namespace kram {
namespace {

// A BBS on Windows starts the door by a path with backslashes, forward slashes or both.
TEST(ProgramDir, WindowsPathsKeepTheirSeparators) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\BBS\\DOORS\\KRAM.EXE", "C:\\BBS\\DOORS\\"},
      {"C:/bbs/doors/kram.exe", "C:/bbs/doors/"},
      {"door\\sub/kram.exe", "door\\sub/"},
      {"..\\door\\kram", "..\\door\\"},
      {"\\\\server\\share\\kram.exe", "\\\\server\\share\\"},
      {"C:\\kram.exe", "C:\\"},
  };
  for (const auto& [argv0, dir] : cases) EXPECT_EQ(find_program_dir(argv0), dir) << argv0;
}

}  // namespace
}  // namespace kram
