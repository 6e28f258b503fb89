#include "host/player_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/lock_holder.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace kram {
namespace {

using test::info_file;
using test::TempDir;
using test::write_file;

// The readers behave the same on the plain path and the shared path.
class PlayerInfoReaders : public testing::TestWithParam<int> {
 protected:
  void write_info(std::string_view content) {
    write_file(dir_.path() + "INFO." + std::to_string(GetParam()), content);
  }
  TempDir dir_;
  const HostFiles files_{dir_.path(), static_cast<std::int16_t>(GetParam())};
};

TEST_P(PlayerInfoReaders, PathIsHostDirFollowedByInfoAndNode) {
  EXPECT_EQ(files_.info_path(), dir_.path() + "INFO." + std::to_string(GetParam()));
}

TEST_P(PlayerInfoReaders, LongLinesDoNotShiftTheLinesAfterThem) {
  const std::string name39(39, 'N');
  std::string name200;
  for (int i = 0; i < 200; ++i) name200.push_back(static_cast<char>('A' + i % 26));
  for (const std::string& name : {name39, name200}) {
    write_info(info_file({"12", "3", "1", name, "Local Name", "2", "70000"}));
    EXPECT_EQ(info_text(files_, 4), name.substr(0, 39));
    EXPECT_EQ(info_text(files_, 5), "Local Name");
    EXPECT_EQ(info_int(files_, 6), 2);
    EXPECT_EQ(info_long(files_, 7), 70000);
    EXPECT_EQ(info_long(files_, 1), 12);
  }
}

TEST_P(PlayerInfoReaders, NumbersAreNarrowedToTheirWidth) {
  write_info(info_file({"1", "2", "3", "4", "5", "6", "70000", "8"}));
  EXPECT_EQ(info_long(files_, 7), 70000);
  EXPECT_EQ(info_int(files_, 7), 70000 - 65536);  // 4464: the low 16 bits
}

TEST_P(PlayerInfoReaders, MissingFileGivesTheFallbacks) {
  EXPECT_EQ(info_text(files_, 5), "0");
  EXPECT_EQ(info_int(files_, 6), 0);
  EXPECT_EQ(info_long(files_, 7), 0);
  EXPECT_EQ(info_real(files_, 38), 0.0f);
  EXPECT_FALSE(info_line(files_, 1).has_value());
}

TEST_P(PlayerInfoReaders, EmptyFileGivesTheFallbacks) {
  write_info("");
  EXPECT_EQ(info_text(files_, 4), "0");
  EXPECT_EQ(info_long(files_, 7), 0);
  EXPECT_EQ(info_real(files_, 38), 0.0f);
}

TEST_P(PlayerInfoReaders, TrailingBlanksGoLeadingBlanksStay) {
  write_info(info_file({"  Rex the Dog   ", " 42  \r", "\t-7 "}));
  EXPECT_EQ(info_text(files_, 1), "  Rex the Dog");
  EXPECT_EQ(info_int(files_, 2), 42);
  EXPECT_EQ(info_text(files_, 2), " 42");
  EXPECT_EQ(info_text(files_, 3), "\t-7");
  EXPECT_EQ(info_long(files_, 3), -7);
}

TEST_P(PlayerInfoReaders, LinePastTheEndGivesTheLastLine) {
  write_info(info_file({"first", "second", "last one"}));
  EXPECT_EQ(info_text(files_, 4), "last one");
  EXPECT_EQ(info_text(files_, 39), "last one");
  write_info("first\r\nno line end");
  EXPECT_EQ(info_text(files_, 2), "no line end");
  EXPECT_EQ(info_text(files_, 7), "no line end");
}

TEST_P(PlayerInfoReaders, VersionLineComparesInSinglePrecision) {
  write_info(info_file({"2.02", "2.01", " 3.5e0 beta", "v2"}));
  EXPECT_TRUE(info_real(files_, 1) > 2.01);
  EXPECT_FALSE(info_real(files_, 2) > 2.01);
  EXPECT_TRUE(info_real(files_, 1) > 2.01f);
  EXPECT_FALSE(info_real(files_, 2) > 2.01f);
  EXPECT_EQ(info_real(files_, 3), 3.5f);
  EXPECT_EQ(info_real(files_, 4), 0.0f);
}

// Line 38 holds the host game's version; a host that pads it with a tab (or any white space
// the C library's reader skips) still names its version.
TEST_P(PlayerInfoReaders, VersionLineAfterLeadingWhiteSpace) {
  for (const char* version : {"\t2.02", " \t 2.02", "\v\f2.02", "\r2.02"}) {
    std::string info;
    for (int line = 1; line < 38; ++line) info += "0\r\n";
    write_info(info + version + "\r\n");
    EXPECT_EQ(info_real(files_, 38), 2.02f) << testing::PrintToString(version);
  }
}

TEST_P(PlayerInfoReaders, BadFilesGiveValuesWithoutHarm) {
  // Binary junk: high bytes and a lone CR are characters like any other, but a line is a C
  // text, so a NUL ends its value (the line still runs on to its line feed).
  const char junk_bytes[] = "\xff\xfe\0a\rb\r\n\x80\x81 \r\n1\0 more\r\n";
  const std::string junk(junk_bytes, sizeof junk_bytes - 1);
  write_info(junk);
  EXPECT_EQ(info_text(files_, 1), "\xff\xfe");
  EXPECT_EQ(info_long(files_, 1), 0);
  EXPECT_EQ(info_text(files_, 2), "\x80\x81");
  EXPECT_EQ(info_text(files_, 3), "1");  // a name line that refuses the visit
  EXPECT_EQ(info_text(files_, 9), "1");

  // No line ends at all: one line, of which the first 39 characters count.
  const std::string endless = "12345" + std::string(5000, 'z');
  write_info(endless);
  EXPECT_EQ(info_text(files_, 1), endless.substr(0, 39));
  EXPECT_EQ(info_long(files_, 7), 12345);

  // Ctrl-Z ends the text: what follows it is not there.
  write_info(
      "1\r\n2\r\n\x1A"
      "3\r\n4\r\n");
  EXPECT_EQ(info_long(files_, 3), 2);
  EXPECT_EQ(info_text(files_, 4), "2");
  write_info(
      "\x1A"
      "1\r\n");
  EXPECT_EQ(info_text(files_, 1), "0");
}

// Nothing is kept between reads: a file written over in place, or replaced by another, is
// what the next read gives.
TEST_P(PlayerInfoReaders, EveryReadSeesTheFileAsItIsThen) {
  const std::string path = files_.info_path();
  write_info(info_file({"1", "1", "1", "Rex", "Rex", "0", "5000"}));
  EXPECT_EQ(info_long(files_, 7), 5000);
  {
    std::FILE* in_place = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(in_place, nullptr);
    std::fputs("1\r\n1\r\n1\r\nRex\r\nRex\r\n0\r\n6000\r\n", in_place);
    std::fclose(in_place);
  }
  EXPECT_EQ(info_long(files_, 7), 6000);
  write_file(path + ".new", info_file({"1", "1", "1", "Max", "Max", "0", "70"}));
  std::remove(path.c_str());  // Windows renames over no file
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  EXPECT_EQ(info_long(files_, 7), 70);
  EXPECT_EQ(info_text(files_, 4), "Max");
  std::remove(path.c_str());
  EXPECT_EQ(info_long(files_, 7), 0);
}

INSTANTIATE_TEST_SUITE_P(PlainAndShared, PlayerInfoReaders, testing::Values(0, 1, 3),
                         [](const auto& info) { return "node" + std::to_string(info.param); });

TEST(InfoValueIn, CountsWholeLines) {
  struct Case {
    std::string content;
    int line;
    std::optional<std::string> value;
  } cases[] = {
      {"a\nb\nc\n", 2, "b"},
      {"a\nb\nc\n", 3, "c"},
      {"a\nb\nc\n", 4, "c"},
      {"a\nb\nc", 9, "c"},
      {"a\n\n", 2, ""},
      {"a\n\n", 5, ""},
      {"\n", 1, ""},
      {"", 1, std::nullopt},
      {"a\n", 0, std::nullopt},
      {"a\n", -3, std::nullopt},
      {std::string(39, 'x') + "\nnext\n", 2, "next"},
      {std::string(40, 'x') + "\nnext\n", 1, std::string(39, 'x')},
      {std::string(38, 'x') + " y\nnext\n", 1, std::string(38, 'x')},
      {"name   \t  \n", 1, "name   \t"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(info_value_in(c.content, c.line), c.value)
        << "line " << c.line << " of [" << c.content << "]";
  }
}

// The whole numbers are read by read_int32 and read_int16, tested beside them.
TEST(InfoConversions, RealsReadLikeStrtod) {
  struct RealCase {
    std::string text;
    float value;
  } reals[] = {
      {"2.02", 2.02f}, {"  -1.5e2x", -150.0f}, {"1.", 1.0f},         {".5", 0.5f},
      {"1e", 1.0f},    {"1e+", 1.0f},          {"abc", 0.0f},        {"0x10", 0.0f},
      {"inf", 0.0f},   {"nan", 0.0f},          {".", 0.0f},          {"-", 0.0f},
      {"3e-2", 0.03f}, {"\t2.02", 2.02f},      {"\n\v\f\r 1", 1.0f}, {"\t x1", 0.0f},
  };
  for (const RealCase& c : reals) EXPECT_EQ(info_real_of(c.text), c.value) << c.text;
  EXPECT_EQ(info_real_of("1e400"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(info_real_of("-1e39"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(info_real_of("1e-400"), 0.0f);
}

TEST(PlayerStanding, KeptOnlyWhenEveryValueCameFromTheFile) {
  TempDir dir;
  const HostFiles files{dir.path(), 0};
  write_file(dir.file("INFO.0"), info_file({"70000", "1", "0", "Rex", "Rex", "0", "5000"}));
  const PlayerStanding read = read_player_standing(files, std::string("5000"));
  EXPECT_TRUE(read.read);
  EXPECT_EQ(read.note_number, 70000);
  EXPECT_EQ(read.player_name, "Rex");
  EXPECT_EQ(read.bones, 5000);
  EXPECT_FALSE(read_player_standing(files, std::nullopt).read);  // the bones line was not read
  EXPECT_EQ(read_player_standing(files, std::nullopt).bones, 0);
  std::remove(dir.file("INFO.0").c_str());
  // The visit's bones come from here whether or not the rest could be read.
  const PlayerStanding partly = read_player_standing(files, std::string("5000"));
  EXPECT_FALSE(partly.read);
  EXPECT_EQ(partly.bones, 5000);
}

// Another program holding INFO.<node>: a locking node waits for it as for every shared file,
// reading it once it is let go and giving the fallbacks when it is held past 20 seconds; node
// 0 waits for nothing and is refused a file held against it at once.
TEST(PlayerInfoHeld, ALockingNodeWaitsAndGivesTheFallbacksAfterTwentySeconds) {
  struct Case {
    int node;
    std::int64_t release_ms;  // -1: held throughout
    std::int32_t bones;
    std::int64_t least_ms, most_ms;  // the wait on the test clock
  } cases[] = {
      {3, 2000, 5000, 2000, 2050},
      {3, -1, 0, 19000, 20500},
      {1, -1, 0, 19000, 20500},
      {0, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    TempDir dir;
    const HostFiles files{dir.path(), static_cast<std::int16_t>(c.node)};
    write_file(files.info_path(), info_file({"1", "1", "1", "Rex", "Rex", "0", "5000"}));
    test::LockHolder holder(files.info_path(), 60);
    test::TestClock clock;
    clock.on_pause = [&](std::int64_t) {
      if (c.release_ms >= 0 && clock.paused_ms() >= c.release_ms) holder.release();
    };
    EXPECT_EQ(info_long(files, kInfoBones), c.bones);
    EXPECT_GE(clock.paused_ms(), c.least_ms);
    EXPECT_LE(clock.paused_ms(), c.most_ms);
  }
}

}  // namespace
}  // namespace kram
