#include "doorkit/bbs_files/door_config.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace kram::doorkit {
namespace {

TEST(ParseDoorConfig, ReadsKeywordsInAnyCaseAroundCommentsAndJunk) {
  struct Case {
    std::string what;
    std::string bytes;
    DoorConfig expect;
  } cases[] = {
      {"every keyword",
       "BBSDir /bbs/node1/\r\nInactivityTimeout 300\r\nPersonality Wildcat\r\n"
       "Connection stdio\r\nCharset UTF-8\r\nLogFile /var/log/kram.log\r\n",
       {"/bbs/node1/", 300, "Wildcat", true, true, "/var/log/kram.log"}},
      {"any case, comments after values, LF ends",
       "bbsdir /x/ ; where the drop file is\nINACTIVITYTIMEOUT 0;off\ncHaRsEt utf8\n"
       "connection STDIO\nlogfile  /l/visits log.txt ; shared by all nodes\n",
       {"/x/", 0, "", true, true, "/l/visits log.txt"}},
      {"comment lines, blank lines, unknown keywords, blanks kept inside a value",
       "; door configuration\n\n   \nFooBar 12\nStatusLine on\n\tBBSDir   /a b/c/  \n",
       {"/a b/c/", 200, "", false, false, ""}},
      {"junk time-out takes the default",
       "InactivityTimeout soon\n",
       {"", 200, "", false, false, ""}},
      {"negative time-out takes the default",
       "InactivityTimeout -5\n",
       {"", 200, "", false, false, ""}},
      {"other connection and charset values",
       "Connection socket\nCharset CP437\n",
       {"", 200, "", false, false, ""}},
      {"keyword without a value", "BBSDir\nPersonality\n", {"", 200, "", false, false, ""}},
      {"a later line wins", "BBSDir /one/\nBBSDir /two/\n", {"/two/", 200, "", false, false, ""}},
      {"empty file", "", {"", 200, "", false, false, ""}},
      {"last line without line end", "Personality PCBoard", {"", 200, "PCBoard", false, false, ""}},
  };
  for (const Case& c : cases) {
    const DoorConfig got = parse_door_config(c.bytes);
    EXPECT_EQ(got.bbs_dir, c.expect.bbs_dir) << c.what;
    EXPECT_EQ(got.inactivity_seconds, c.expect.inactivity_seconds) << c.what;
    EXPECT_EQ(got.personality, c.expect.personality) << c.what;
    EXPECT_EQ(got.connection_stdio, c.expect.connection_stdio) << c.what;
    EXPECT_EQ(got.charset_utf8, c.expect.charset_utf8) << c.what;
    EXPECT_EQ(got.log_file, c.expect.log_file) << c.what;
  }
}

TEST(ReadDoorConfig, ReadsTheFileAndGivesNothingWhenUnreadable) {
  test::TempDir dir;
  test::write_file(dir.file("KNL1.CFG"), "BBSDir /bbs/temp/1/\r\nInactivityTimeout 90\r\n");
  const port::Result<DoorConfig> config = read_door_config(dir.file("KNL1.CFG"));
  ASSERT_TRUE(config);
  EXPECT_EQ(config->bbs_dir, "/bbs/temp/1/");
  EXPECT_EQ(config->inactivity_seconds, 90);
  // The reason comes back for the sysop's message.
  const port::Result<DoorConfig> missing = read_door_config(dir.file("KNL2.CFG"));
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error(), ENOENT);
  EXPECT_NE(missing.failure().problem.find(dir.file("KNL2.CFG")), std::string::npos);
  const port::Result<DoorConfig> folder = read_door_config(dir.path());
  EXPECT_FALSE(folder) << "a folder";
  EXPECT_EQ(folder.error(), EISDIR);
}

}  // namespace
}  // namespace kram::doorkit
