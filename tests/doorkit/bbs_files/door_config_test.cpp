/*
 * Pins down how door configuration text becomes settings, first from bytes in memory and then from
 * a file on disk. The first test compares the six settings, the second the record of keyword lines
 * kept beside them, and the last how a read succeeds or fails. Only that last test touches the
 * disk, in a temporary folder of its own.
 */
#include "doorkit/bbs_files/door_config.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "support/temp_dir.h"

namespace kram::doorkit {
namespace {

// Each row states all six settings, not just the one it is about, so a keyword that disturbed
// another setting would fail here too. A value ends at a semicolon, and blanks around it go while
// blanks inside it stay.
TEST(ParseDoorConfig, ReadsKeywordsInAnyCaseAroundCommentsAndJunk) {
  struct Expect {
    std::string bbs_dir;
    // Rows without a usable time-out expect the literal 200, so a change of
    // kDefaultInactivitySeconds has to be made here too. Zero is kept as given, whereas -5 and a
    // word both fall back to 200.
    int inactivity_seconds;
    std::string personality;
    bool connection_stdio;
    bool charset_utf8;
    std::optional<std::string> log_file;  // nothing: the log stays where it is
  };
  struct Case {
    std::string what;
    std::string bytes;
    Expect expect;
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
       {"/a b/c/", 200, "", false, false, std::nullopt}},
      {"junk time-out takes the default",
       "InactivityTimeout soon\n",
       {"", 200, "", false, false, std::nullopt}},
      {"negative time-out takes the default",
       "InactivityTimeout -5\n",
       {"", 200, "", false, false, std::nullopt}},
      {"other connection and charset values",
       "Connection socket\nCharset CP437\n",
       {"", 200, "", false, false, std::nullopt}},
      {"keyword without a value",
       "BBSDir\nPersonality\n",
       {"", 200, "", false, false, std::nullopt}},
      {"a later line wins",
       "BBSDir /one/\nBBSDir /two/\n",
       {"/two/", 200, "", false, false, std::nullopt}},
      {"empty file", "", {"", 200, "", false, false, std::nullopt}},
      {"last line without line end",
       "Personality PCBoard",
       {"", 200, "PCBoard", false, false, std::nullopt}},
      // An empty LogFile is there, and turns the log off; a later one names it again.
      {"LogFile without a value", "LogFile\n", {"", 200, "", false, false, ""}},
      {"LogFile off, then named",
       "LogFile ;none\nlogfile /v.log\n",
       {"", 200, "", false, false, "/v.log"}},
  };
  for (const Case& c : cases) {
    const DoorConfig got = parse_door_config(c.bytes);
    EXPECT_EQ(got.bbs_dir, c.expect.bbs_dir) << c.what;
    EXPECT_EQ(got.inactivity_seconds, c.expect.inactivity_seconds) << c.what;
    EXPECT_EQ(got.personality, c.expect.personality) << c.what;
    EXPECT_EQ(got.connection_stdio, c.expect.connection_stdio) << c.what;
    EXPECT_EQ(got.charset_utf8, c.expect.charset_utf8) << c.what;
    // The optionals are compared whole, because an empty string and nothing are different results
    // here.
    EXPECT_EQ(got.log_file, c.expect.log_file) << c.what;
  }
}

// Each keyword line is kept with its number, so the sysop can be pointed at it; an unknown
// keyword with the known one it is likest.
TEST(ParseDoorConfig, KeepsEveryKeywordLineAndTheLikestKnownOneForATypo) {
  const DoorConfig config = parse_door_config(
      "; node 2\r\nBBSDirectory /bbs/2/\r\n\r\nbbsdir /bbs/2/\r\nTimeout 30\r\n"
      "Personalty Blue\r\nLogfiles x\r\nCharSet utf8 ; UTF-8\r\nConection stdio\r\n");
  struct Expect {
    int number;
    std::string keyword;
    std::string value;
    // The standard spelling, whatever case the file used: bbsdir gives BBSDir. In these rows
    // exactly one of known and nearest is filled.
    std::string known;
    // The match reaches beyond one-letter slips: Timeout is ten letters short of InactivityTimeout
    // and is still paired with it.
    std::string nearest;
  };
  const std::vector<Expect> expected = {
      {2, "BBSDirectory", "/bbs/2/", "", "BBSDir"},  {4, "bbsdir", "/bbs/2/", "BBSDir", ""},
      {5, "Timeout", "30", "", "InactivityTimeout"}, {6, "Personalty", "Blue", "", "Personality"},
      {7, "Logfiles", "x", "", "LogFile"},           {8, "CharSet", "utf8", "Charset", ""},
      {9, "Conection", "stdio", "", "Connection"},
  };
  // Stopping here keeps the loop from indexing past the end of config.lines when a line was
  // dropped.
  ASSERT_EQ(config.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DoorConfigLine& got = config.lines[i];
    EXPECT_EQ(got.number, expected[i].number) << i;
    EXPECT_EQ(got.keyword, expected[i].keyword) << i;
    EXPECT_EQ(got.value, expected[i].value) << i;
    EXPECT_EQ(got.known, expected[i].known) << i;
    EXPECT_EQ(got.nearest, expected[i].nearest) << i;
  }
  // Only the known lines count: the typos change nothing.
  EXPECT_EQ(config.bbs_dir, "/bbs/2/");
  // Had the likest keyword been applied and not merely suggested, Timeout 30 would show up here as
  // 30.
  EXPECT_EQ(config.inactivity_seconds, kDefaultInactivitySeconds);
  EXPECT_EQ(config.personality, "");
  EXPECT_FALSE(config.connection_stdio);
  EXPECT_TRUE(config.charset_utf8);
  EXPECT_FALSE(config.log_file.has_value());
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
  // The message must carry the path that was tried, since the error number alone does not say
  // which file is missing.
  EXPECT_NE(missing.failure().problem.find(dir.file("KNL2.CFG")), std::string::npos);
  // On POSIX systems a folder can be opened read-only and fails only when it is read, so a test
  // for existence would not catch this case.
  const port::Result<DoorConfig> folder = read_door_config(dir.path());
  EXPECT_FALSE(folder) << "a folder";
  EXPECT_EQ(folder.error(), EISDIR);
}

}  // namespace
}  // namespace kram::doorkit
