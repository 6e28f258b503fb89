#include "visit/store_config.h"

#include <gtest/gtest.h>

#include "port/paths.h"
#include "support/temp_dir.h"

namespace kram {
namespace {

using test::TempDir;
using test::write_file;

struct ConfigCase {
  std::string content;
  std::string host_dir;
  std::int16_t plays;
  std::int16_t news;
};

TEST(StoreConfig, LineRules) {
  const ConfigCase cases[] = {
      {"/bbs/knl/\n", "/bbs/knl/", 1, 1},  // only line 1
      {"/bbs/knl/", "/bbs/knl/", 1, 1},    // without a line end
      {"/bbs/knl/   \n4\n1\n", "/bbs/knl/", 4, 1},
      {"/bbs/knl/ \r \n4\n1\n", "/bbs/knl/", 4, 1},
      {" /bbs/knl/\t\n4\n1\n", " /bbs/knl/\t", 4, 1},  // leading blanks and tabs stay
      {"\n", "", 1, 1},
      {"h/\n3\n", "h/", 3, 1},
      {"h/\n4\n", "h/", 4, 1},
      {"h/\n5\n", "h/", 1, 1},
      {"h/\n0\n", "h/", 1, 1},
      {"h/\n-2\n", "h/", -2, 1},
      {"h/\n 3\n", "h/", 3, 1},
      {"h/\n3 visits\n", "h/", 3, 1},
      {"h/\n\n", "h/", 1, 1},
      {"h/\nmany\n", "h/", 1, 1},
      {"h/\n70000\n", "h/", 1, 1},   // 4464 after the cut to 16 bits
      {"h/\n65539\n", "h/", 3, 1},   // 3 after the cut
      {"h/\n65535\n", "h/", -1, 1},  // -1 after the cut
      {"h/\n2\n1\n", "h/", 2, 1},
      {"h/\n2\n0\n", "h/", 2, 0},
      {"h/\n2\n2\n", "h/", 2, 2},  // any value but 1 is off
      {"h/\n2\n\n", "h/", 2, 0},   // an empty line 3 switches the news off
      {"h/\n2\n 1 \n", "h/", 2, 1},
      {"h/\n2\n65537\n", "h/", 2, 1},
      {"h/\n2\n0\n1\n1\n", "h/", 2, 0},                  // lines after the third are not read
      {std::string("ho\0st/\n2\n0\n", 11), "ho", 2, 0},  // a NUL ends the text it is in
  };
  for (const ConfigCase& c : cases) {
    const std::optional<StoreConfig> config = parse_store_config(c.content);
    ASSERT_TRUE(config) << c.content;
    EXPECT_EQ(config->host_dir, c.host_dir) << c.content;
    EXPECT_EQ(config->plays_per_day, c.plays) << c.content;
    EXPECT_EQ(config->news_enabled, c.news) << c.content;
  }
}

// What line 1 shows of itself, apart from whether its folder is there.
TEST(StoreConfig, LineOneProblemsAreAByteOrderMarkAndAMissingSeparator) {
  const std::string sep(1, port::path_separator());
  const std::string file = port::full_path("KRAM.CFG");
  struct Case {
    std::string host_dir;
    std::vector<std::string> problems;  // their beginnings
  } cases[] = {
      {"/bbs/knl" + sep, {}},
      {"", {}},  // no folder at all: the host's files are named as they stand
      {"/bbs/knl", {"line 1 of KRAM.CFG (/bbs/knl) does not end with '" + sep + "'"}},
      {"\xEF\xBB\xBF/bbs/knl" + sep,
       {"line 1 of " + file + " begins with a UTF-8 byte-order mark (bytes EF BB BF)"}},
      {"\xEF\xBB\xBF/bbs/knl",
       {"line 1 of " + file + " begins with a UTF-8 byte-order mark",
        "line 1 of KRAM.CFG (\xEF\xBB\xBF/bbs/knl) does not end with"}},
  };
  for (const Case& c : cases) {
    const std::vector<StoreConfigProblem> got = host_dir_problems(c.host_dir, "KRAM.CFG");
    ASSERT_EQ(got.size(), c.problems.size()) << c.host_dir;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text.rfind(c.problems[i], 0), 0u) << got[i].text;
    }
  }
  // A mark read from the file stays part of the folder, as the line's rule says.
  EXPECT_EQ(parse_store_config("\xEF\xBB\xBF/k/\r\n")->host_dir, "\xEF\xBB\xBF/k/");
}

TEST(StoreConfig, EmptyContentHasNoLineOne) {
  EXPECT_FALSE(parse_store_config(""));
}

TEST(StoreConfig, LinesAreCutAt125CharactersWithTheLineEnd) {
  const std::string a124(124, 'a'), a125(125, 'a');
  const ConfigCase cases[] = {
      // 124 characters and the line end fill the room exactly.
      {a124 + "\n2\n0\n", a124, 2, 0},
      // 125 characters leave the line end to be read as an empty line 2.
      {a125 + "\n2\n0\n", a125, 1, 2},
      // The 126th character and on come back as line 2.
      {a125 + "3\n9\n", a125, 3, 9},
      {a125 + " 4 visits\n0\n", a125, 4, 0},
      // A first line of 10,000 characters: its next chunks are lines 2 and 3.
      {std::string(10000, 'a') + "\n2\n1\n", a125, 1, 0},
      // Line 2 cut as well: its 126th character on becomes line 3.
      {"h/\n" + std::string(125, ' ') + "3\n", "h/", 1, 3},
  };
  for (const ConfigCase& c : cases) {
    const std::optional<StoreConfig> config = parse_store_config(c.content);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->host_dir, c.host_dir) << c.content.size();
    EXPECT_EQ(config->plays_per_day, c.plays) << c.content.size();
    EXPECT_EQ(config->news_enabled, c.news) << c.content.size();
  }
}

class ReadStoreConfig : public testing::Test {
 protected:
  port::Result<StoreConfig> read() { return read_store_config(dir.path(), Sharing::Plain); }
  TempDir dir;
};

TEST_F(ReadStoreConfig, SetsTheVisitStateFromTheFile) {
  write_file(dir.file("KRAM.CFG"), "/bbs/knl/  \r\n3\r\n0\r\n");
  const auto config = read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->host_dir, "/bbs/knl/");
  EXPECT_EQ(config->plays_per_day, 3);
  EXPECT_EQ(config->news_enabled, 0);
}

TEST_F(ReadStoreConfig, MissingLinesTakeTheirDefaults) {
  write_file(dir.file("KRAM.CFG"), "/bbs/knl/\r\n");
  const auto config = read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->host_dir, "/bbs/knl/");
  EXPECT_EQ(config->plays_per_day, 1);
  EXPECT_EQ(config->news_enabled, 1);
}

TEST_F(ReadStoreConfig, LongLinesCutAsTheStreamReadsThem) {
  write_file(dir.file("KRAM.CFG"), std::string(10000, 'h') + "\r\n2\r\n1\r\n");
  const auto config = read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->host_dir, std::string(125, 'h'));
  EXPECT_EQ(config->plays_per_day, 1);
  EXPECT_EQ(config->news_enabled, 0);
}

TEST_F(ReadStoreConfig, MissingOrEmptyFileIsRefused) {
  EXPECT_FALSE(read());
  write_file(dir.file("KRAM.CFG"), "");
  EXPECT_FALSE(read());
}

}  // namespace
}  // namespace kram
