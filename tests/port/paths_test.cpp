// Paths in the sysop's messages name a file in full, however the BBS gave it, on every system.
#include "port/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "doorkit/sysop/sysop_channel.h"

namespace kram::doorkit {
namespace {

std::string working_folder() {
  char buffer[4096];
  std::string base = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
  if (!port::is_path_separator(base.back())) base += port::path_separator();
  return base;
}

TEST(FullPath, KeepsAnAbsolutePathAndPutsTheWorkingFolderBeforeARelativeOne) {
  const std::string sep(1, port::path_separator());
  const bool windows = port::path_separator() == '\\';
  struct Case {
    std::string given;
    bool absolute;
    std::string relative_part;  // what follows the working folder when not absolute
  } cases[] = {
      {windows ? "C:\\BBS\\NODE3\\door32.sys" : "/bbs/node3/door32.sys", true, ""},
      {windows ? "\\\\server\\share\\KRAM.DAT" : "//bbs/KRAM.DAT", true, ""},
      {"KRAM.DAT", false, "KRAM.DAT"},
      {"." + sep + "KRAM.DAT", false, "KRAM.DAT"},
      {"door" + sep + "KRAM.CFG", false, "door" + sep + "KRAM.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(port::is_absolute_path(c.given), c.absolute);
    EXPECT_EQ(port::full_path(c.given), c.absolute ? c.given : working_folder() + c.relative_part);
  }
  if (windows) {
    EXPECT_TRUE(port::is_absolute_path("c:/bbs/KRAM.DAT"));
    EXPECT_FALSE(port::is_absolute_path("C:KRAM.DAT"));  // relative to drive C's own folder
  } else {
    EXPECT_FALSE(port::is_absolute_path("C:\\BBS\\KRAM.DAT"));
  }
}

}  // namespace
}  // namespace kram::doorkit
