#include "host/player_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/temp_dir.h"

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

TEST(InfoConversions, ReadLikeAtolAndStrtod) {
  struct IntCase {
    std::string text;
    std::int32_t as_long;
    std::int16_t as_int;
  } ints[] = {
      {"12abc", 12, 12},    {"  -5", -5, -5},
      {"+7", 7, 7},         {"abc", 0, 0},
      {"", 0, 0},           {"70000", 70000, 4464},
      {"65535", 65535, -1}, {"-32769", -32769, 32767},
      {"4294967297", 1, 1}, {"2147483648", INT32_MIN, 0},
      {"- 5", 0, 0},        {"\t\n 9", 9, 9},
  };
  for (const IntCase& c : ints) {
    EXPECT_EQ(info_long_of(c.text), c.as_long) << c.text;
    EXPECT_EQ(info_int_of(c.text), c.as_int) << c.text;
  }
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
  std::remove(dir.file("INFO.0").c_str());
  EXPECT_FALSE(read_player_standing(files, std::string("5000")).read);
}

}  // namespace
}  // namespace kram
