/*
 * Checks how three kinds of drop file (DOOR32.SYS, DOOR.SYS and DORINFO1.DEF) become one common
 * record, and how the file to use is picked from a folder. Small builders make the bytes from
 * numbered lines, tables pair them with the expected record, and expect_info compares the two
 * field by field. The parser tests work on bytes in memory, while the folder tests write real
 * files into temporary folders and finish by running search, read and parse together.
 */
#include "doorkit/bbs_files/drop_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "support/temp_dir.h"

namespace kram::doorkit {
namespace {
using test::TempDir;
using test::write_file;

// A drop file from numbered lines (1-based); lines not given are empty up to the last one.
std::string drop_file(const std::map<int, std::string>& given, const char* end = "\r\n") {
  // The map keeps its keys sorted, so the last key is the line count: keys 4, 7 and 8 build eight
  // lines. An empty map has no last key to read, hence the separate 0.
  const int count = given.empty() ? 0 : given.rbegin()->first;
  std::string bytes;
  for (int n = 1; n <= count; ++n) {
    const auto it = given.find(n);
    // The last line gets its line end as well, so rows about a missing final line end spell out
    // their bytes by hand.
    bytes += (it == given.end() ? std::string() : it->second) + end;
  }
  return bytes;
}

// The values are in the order the tables write them. DropInfo's node_given is left out, as the
// DropFileNode test covers it.
struct Expect {
  LineKind line;
  int handle;
  std::string name;
  int minutes;
  Emulation emulation;
  int node;
};

// A failed ASSERT leaves only this helper, so a row that parsed to nothing is reported and the
// caller's loop goes on with the next row.
void expect_info(const std::optional<DropInfo>& info, const Expect& e, const std::string& what) {
  ASSERT_TRUE(info.has_value()) << what;
  EXPECT_EQ(info->line, e.line) << what;
  EXPECT_EQ(info->handle, e.handle) << what;
  EXPECT_EQ(info->caller_name, e.name) << what;
  EXPECT_EQ(info->time_left_minutes, e.minutes) << what;
  EXPECT_EQ(info->emulation, e.emulation) << what;
  EXPECT_EQ(info->node, e.node) << what;
}

std::map<int, std::string> door32(std::string type, std::string handle, std::string real,
                                  std::string alias, std::string minutes, std::string emulation,
                                  std::string node) {
  return {{1, type},  {2, handle}, {3, "38400"}, {4, "Some BBS 1.0"}, {5, "12"}, {6, real},
          {7, alias}, {8, "100"},  {9, minutes}, {10, emulation},     {11, node}};
}

// Bad numbers are treated in different ways. Text takes a default: local, -1, 60 minutes, ANSI,
// node 1. A handle or time that is too large is held at a limit, so 99999999999 becomes 2147483647
// or 1440. A number without a meaning goes back to the default, as comm type 7, emulation 9 and
// node 0 do, and so does a node of 99999999999.
TEST(ParseDoor32, ReadsEachFieldAndFallsBackOnJunk) {
  using L = LineKind;
  using E = Emulation;
  struct Case {
    std::string what;
    std::string bytes;
    // An unreadable time gives 60 minutes, but -5 is a readable number and gives 0. The cap is 24
    // * 60 = 1440, which is what 2700 comes down to.
    Expect expect;
  } cases[] = {
      {"telnet caller with alias",
       drop_file(door32("2", "5", "Real Name", "Alias", "45", "1", "3")),
       {L::Telnet, 5, "Alias", 45, E::Ansi, 3}},
      {"local, empty alias takes the real name, LF ends",
       drop_file(door32("0", "-1", "Rick Greer", "", "30", "0", "1"), "\n"),
       {L::Local, -1, "Rick Greer", 30, E::Ascii, 1}},
      {"telnet on descriptor 0, a descriptor like any other",
       drop_file(door32("2", "0", "A", "B", "10", "1", "2")),
       {L::Telnet, 0, "B", 10, E::Ansi, 2}},
      {"serial, AVATAR",
       drop_file(door32("1", "0", "A", "B", "10", "2", "2")),
       {L::Serial, 0, "B", 10, E::Avatar, 2}},
      {"RIP kept as RIP",
       drop_file(door32("2", "4", "A", "B", "10", "3", "1")),
       {L::Telnet, 4, "B", 10, E::Rip, 1}},
      {"max graphics is ANSI",
       drop_file(door32("2", "4", "A", "B", "10", "4", "1")),
       {L::Telnet, 4, "B", 10, E::Ansi, 1}},
      {"emulation above 4 is ANSI",
       drop_file(door32("2", "4", "A", "B", "10", "9", "1")),
       {L::Telnet, 4, "B", 10, E::Ansi, 1}},
      {"blanks around every value",
       drop_file(door32(" 2 ", "  6\t", "  Real  ", "  The Alias  ", " 20 ", " 0 ", " 7 ")),
       {L::Telnet, 6, "The Alias", 20, E::Ascii, 7}},
      {"junk numbers take defaults",
       drop_file(door32("x", "sock", "Real", "", "lots", "ansi", "n1")),
       {L::Local, -1, "Real", 60, E::Ansi, 1}},
      {"undefined comm type is local",
       drop_file(door32("7", "3", "R", "", "5", "1", "1")),
       {L::Local, 3, "R", 5, E::Ansi, 1}},
      {"no time left stays none",
       drop_file(door32("2", "3", "R", "", "-5", "1", "0")),
       {L::Telnet, 3, "R", 0, E::Ansi, 1}},
      {"seconds on line 9 are capped at a day",
       drop_file(door32("0", "3", "R", "", "2700", "1", "1")),
       {L::Local, 3, "R", 1440, E::Ansi, 1}},
      {"huge numbers are held in range",
       drop_file(door32("2", "99999999999", "R", "", "99999999999", "1", "99999999999")),
       {L::Telnet, 2147483647, "R", 1440, E::Ansi, 1}},
      {"only the first two lines", "2\n7\n", {L::Telnet, 7, "", 60, E::Ansi, 1}},
      {"last line without line end", "0\r\n-1", {L::Local, -1, "", 60, E::Ansi, 1}},
  };
  for (const Case& c : cases) expect_info(parse_door32(c.bytes), c.expect, c.what);
}

TEST(ParseDoorSys, ReadsEachFieldAndFallsBackOnJunk) {
  using L = LineKind;
  using E = Emulation;
  auto door_sys = [](std::string port, std::string node, std::string name, std::string seconds,
                     std::string minutes, std::string graphics, std::string alias, int lines = 52) {
    std::map<int, std::string> given = {{1, port},     {2, "38400"},   {4, node},
                                        {10, name},    {15, "110"},    {18, seconds},
                                        {19, minutes}, {20, graphics}, {21, "23"}};
    if (lines >= 36) given[36] = alias;
    // Gives the last line a key so that drop_file builds the full length: 52 is not in the map, so
    // it is added as an empty line and 37 to 51 are filled in. A line that already has text keeps
    // it.
    given[lines] = given.count(lines) ? given[lines] : "";
    return given;
  };
  struct Case {
    std::string what;
    std::string bytes;
    // COM0 is local with or without its colon and in any letter case; COM1 and COM2 are serial.
    Expect expect;
  } cases[] = {
      {"local, empty alias (as one writer leaves it)",
       drop_file(door_sys("COM0:", "2", "Rick Greer", "7560", "126", "GR", "")),
       {L::Local, -1, "Rick Greer", 126, E::Ansi, 2}},
      {"alias preferred, NG is no colour",
       drop_file(door_sys("COM1:", "1", "Real Name", "600", "10", "NG", "Dogface")),
       {L::Serial, -1, "Dogface", 10, E::Ascii, 1}},
      {"COM0 without colon, LF ends, 7E",
       drop_file(door_sys("COM0", "3", "Real", "60", "1", "7E", ""), "\n"),
       {L::Local, -1, "Real", 1, E::Ascii, 3}},
      {"RIP",
       drop_file(door_sys("COM2:", "4", "R", "60", "1", "RIP", "")),
       {L::Serial, -1, "R", 1, E::Rip, 4}},
      {"letter case of graphics ignored",
       drop_file(door_sys("com0:", "4", "R", "", "5", "gr", "")),
       {L::Local, -1, "R", 5, E::Ansi, 4}},
      {"unknown graphics is no colour",
       drop_file(door_sys("COM0:", "4", "R", "", "5", "XX", "")),
       {L::Local, -1, "R", 5, E::Ascii, 4}},
      {"31-line file: no alias line",
       drop_file(door_sys("COM0:", "5", "R", "", "9", "GR", "", 31)),
       {L::Local, -1, "R", 9, E::Ansi, 5}},
      {"minutes junk: seconds, rounded up",
       drop_file(door_sys("COM0:", "1", "R", "90", "junk", "GR", "")),
       {L::Local, -1, "R", 2, E::Ansi, 1}},
      {"both junk: default",
       drop_file(door_sys("COM0:", "x", "R", "a", "b", "GR", "")),
       {L::Local, -1, "R", 60, E::Ansi, 1}},
      {"node 0 is not a node",
       drop_file(door_sys("COM0:", "0", "R", "", "5", "GR", "")),
       {L::Local, -1, "R", 5, E::Ansi, 1}},
  };
  // An unknown graphics word such as XX gives Ascii here, whereas unreadable graphics in the other
  // two formats give Ansi.
  for (const Case& c : cases) expect_info(parse_door_sys(c.bytes), c.expect, c.what);
}

// The node a drop file names is compared with the visit's, so a default node 1 taken for a
// junk line must not pass for one the file gave.
TEST(DropFileNode, AGivenNodeIsToldApartFromTheDefault) {
  std::map<int, std::string> door_sys = {{1, "COM0:"}, {4, "2"}, {10, "R"}, {52, ""}};
  std::map<int, std::string> door_sys_junk = door_sys;
  door_sys_junk[4] = "x";
  struct Case {
    std::string what;
    // Parsed while the table is built, since the rows call different parsers.
    std::optional<DropInfo> info;
    int node;
    // False for junk, for 0, for a file that stops before the node line and for a format without
    // one. The node is 1 in all of these, so the number alone cannot tell them from a file that
    // says 1.
    bool given;
  } cases[] = {
      {"DOOR32.SYS node 3", parse_door32(drop_file(door32("2", "5", "R", "A", "4", "1", "3"))), 3,
       true},
      {"DOOR32.SYS junk node", parse_door32(drop_file(door32("2", "5", "R", "A", "4", "1", "n1"))),
       1, false},
      {"DOOR32.SYS node 0", parse_door32(drop_file(door32("2", "5", "R", "A", "4", "1", "0"))), 1,
       false},
      {"DOOR32.SYS without line 11", parse_door32("2\n5\n"), 1, false},
      {"DOOR.SYS node 2", parse_door_sys(drop_file(door_sys)), 2, true},
      {"DOOR.SYS junk node", parse_door_sys(drop_file(door_sys_junk)), 1, false},
      {"DORINFO1.DEF has no node line", parse_dorinfo("BBS\nS\n\nCOM0\n"), 1, false},
  };
  for (const Case& c : cases) {
    // Unlike the ASSERT in expect_info, this one sits in the test body, so a row without a result
    // also skips the rows after it.
    ASSERT_TRUE(c.info) << c.what;
    EXPECT_EQ(c.info->node, c.node) << c.what;
    EXPECT_EQ(c.info->node_given, c.given) << c.what;
  }
}

TEST(ParseDorinfo, ReadsEachFieldAndFallsBackOnJunk) {
  using L = LineKind;
  using E = Emulation;
  // Returns finished bytes, always 13 lines with CR LF ends, which is why the 12-line row is
  // written out by hand.
  auto dorinfo = [](std::string port, std::string first, std::string last, std::string graphics,
                    std::string minutes) {
    return drop_file({{1, "THE BBS"},
                      {2, "SYSOP"},
                      {3, ""},
                      {4, port},
                      {5, "19200 BAUD,N,8,1"},
                      {6, "0"},
                      {7, first},
                      {8, last},
                      {9, "TOWN"},
                      {10, graphics},
                      {11, "100"},
                      {12, minutes},
                      {13, "-1"}});
  };
  struct Case {
    std::string what;
    std::string bytes;
    // Graphics 0, 1 and 2 give the same emulations as in DOOR32.SYS, but 3 gives Ansi here and Rip
    // there, so one table would not serve both parsers.
    Expect expect;
  } cases[] = {
      {"local, first and last joined",
       dorinfo("COM0", "JOHN", "DOE", "1", "45"),
       {L::Local, -1, "JOHN DOE", 45, E::Ansi, 1}},
      {"bare 0 is local, empty last name, no colour",
       dorinfo("0", "JOHN", "", "0", "30"),
       {L::Local, -1, "JOHN", 30, E::Ascii, 1}},
      {"serial with colon, AVATAR",
       dorinfo("COM2:", "Jo", "Di", "2", "5"),
       {L::Serial, -1, "Jo Di", 5, E::Avatar, 1}},
      {"whole name on line 7",
       dorinfo("COM1", "Jo Di", "", "3", "5"),
       {L::Serial, -1, "Jo Di", 5, E::Ansi, 1}},
      {"junk graphics and minutes",
       dorinfo("COM0", "A", "B", "colour", "soon"),
       {L::Local, -1, "A B", 60, E::Ansi, 1}},
      {"12-line form",
       "B\nS\n\nCOM0\n0 BAUD\n0\nANN\nLEE\n\n1\n10\n15\n",
       {L::Local, -1, "ANN LEE", 15, E::Ansi, 1}},
  };
  for (const Case& c : cases) expect_info(parse_dorinfo(c.bytes), c.expect, c.what);
}

TEST(ParseDropFiles, NamesLoseEveryControlByte) {
  const std::string evil = "\x1b[2J\x1b[31mMal\x07lory\t\x7f \x01";
  // Only the control bytes go, not the printable rest of an escape sequence, so ESC [2J leaves
  // [2J. Tab and 0x7F count as control bytes. The blank before the final 0x01 becomes the last
  // character once that byte is gone, so trimming has to follow the removal.
  const std::string cleaned = "[2J[31mMallory";
  const auto d32 = parse_door32(drop_file(door32("2", "3", "Real", evil, "5", "1", "1")));
  ASSERT_TRUE(d32);
  EXPECT_EQ(d32->caller_name, cleaned);
  const auto dsys = parse_door_sys(drop_file({{1, "COM0:"}, {10, evil}, {36, ""}}));
  ASSERT_TRUE(dsys);
  EXPECT_EQ(dsys->caller_name, cleaned);
  // The literal is split after \x1b because a hex escape takes in every hex digit behind it, and
  // the A of ANN would be read as a third one.
  const auto dinfo = parse_dorinfo(drop_file({{4, "COM0"},
                                              {7,
                                               "\x1b"
                                               "ANN"},
                                              {8, "LEE\x1b"}}));
  ASSERT_TRUE(dinfo);
  EXPECT_EQ(dinfo->caller_name, "ANN LEE");
  // A name of nothing but control bytes falls back to the other name.
  const auto fallback =
      parse_door32(drop_file(door32("2", "3", "Real", "\x1b\x1b\x07", "5", "1", "1")));
  ASSERT_TRUE(fallback);
  // The alias has to be cleaned before it is tested for being empty: as read it holds three bytes,
  // and testing it first would leave the caller without a name.
  EXPECT_EQ(fallback->caller_name, "Real");
  // CP437 letters are kept; the name is cut to the kit's 35 characters.
  const auto longer = parse_door32(drop_file(door32("2", "3", "",
                                                    "\x80"
                                                    "bcdefghijklmnopqrstuvwxyz0123456789ABCDEF",
                                                    "5", "1", "1")));
  ASSERT_TRUE(longer);
  // 0x80 is negative where char is signed, so a plain comparison with the blank would drop it as a
  // control byte. The 42 characters given are cut to 1 + 25 + 9 = 35, which ends the name at the
  // 8.
  EXPECT_EQ(longer->caller_name,
            "\x80"
            "bcdefghijklmnopqrstuvwxyz012345678");
}

TEST(ParseDropFiles, NothingOnlyForBytesWithoutLines) {
  // The third input shows that a line of blanks counts as no content, just like an empty one.
  for (const std::string& bytes : {std::string(), std::string("\r\n"), std::string("\n\n  \n")}) {
    EXPECT_FALSE(parse_door32(bytes));
    EXPECT_FALSE(parse_door_sys(bytes));
    EXPECT_FALSE(parse_dorinfo(bytes));
  }
  // Binary junk is still read, with defaults.
  const std::string junk("\0\xff\x1b\x01garbage", 11);
  // The junk is built with its length, 4 odd bytes and 7 letters, because a C string would end at
  // the leading NUL and give the empty input already tried above.
  EXPECT_TRUE(parse_door32(junk));
  EXPECT_TRUE(parse_door_sys(junk));
  EXPECT_TRUE(parse_dorinfo(junk));
}

// DOOR32.SYS goes before DOOR.SYS, and that before DORINFO1.DEF, whatever their letter case. The
// whole name has to match, so DOOR32.SYS.bak, xdoor.sys and DORINFO.DEF are passed over.
TEST(FindDropFile, FindsEachNameInAnyCaseInItsOrder) {
  struct Case {
    std::vector<std::string> present;
    std::string found;  // empty: none
  } cases[] = {
      {{"door32.sys", "DOOR.SYS", "DORINFO1.DEF"}, "door32.sys"},
      {{"DOOR32.SYS"}, "DOOR32.SYS"},
      {{"Door.Sys", "dorinfo1.def"}, "Door.Sys"},
      {{"dorinfo1.def", "DORINFO2.DEF"}, "dorinfo1.def"},
      {{"DOOR32.SYS.bak", "xdoor.sys", "DORINFO.DEF"}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh folder, as a file left by an earlier row could be found in place of
    // its own.
    TempDir dir;
    for (const std::string& name : c.present) write_file(dir.file(name), "0\n");
    const port::Result<std::string> found = find_drop_file(dir.path());
    if (c.found.empty()) {
      EXPECT_FALSE(found) << found.value_or("");
    } else {
      EXPECT_EQ(found.value_or("none"), dir.file(c.found));
    }
  }
}

// The drop file's info as the kit takes it, or nothing.
std::optional<DropInfo> read_drop_file(const std::string& dir) {
  // The reason for a failed load is dropped here, so that expect_info can take a loaded file just
  // like a parsed one.
  port::Result<DropFile> read = load_drop_file(dir);
  if (!read) return std::nullopt;
  return read->info;
}

TEST(FindDropFile, TakesAFolderWithoutSlashAndSkipsNonFiles) {
  TempDir dir;
  // A folder bearing the name of first choice must not end the search: door.sys, next in order, is
  // still to be found.
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("DOOR32.SYS")));
  write_file(dir.file("door.sys"), "COM0:\n");
  std::string folder = dir.path();
  // Takes the final slash off. The result must still equal dir.file, so the search has to put the
  // separator in itself.
  folder.pop_back();
  EXPECT_EQ(find_drop_file(folder).value_or("none"), dir.file("door.sys"));
  EXPECT_FALSE(find_drop_file(dir.file("no-such-folder")));
  EXPECT_FALSE(read_drop_file(dir.file("no-such-folder")));
}

// The formats keep the name on different lines: 6 and 7 in DOOR32.SYS, 10 in DOOR.SYS, 7 and 8 in
// DORINFO1.DEF. A file handed to the wrong parser would therefore come back with other values.
TEST(ReadDropFile, ReadsTheFoundFileWithItsOwnParser) {
  {
    TempDir dir;
    write_file(dir.file("door32.sys"),
               drop_file(door32("2", "9", "Real", "Alias", "33", "2", "4"), "\n"));
    expect_info(read_drop_file(dir.path()),
                {LineKind::Telnet, 9, "Alias", 33, Emulation::Avatar, 4}, "door32.sys");
  }
  {
    TempDir dir;
    write_file(dir.file("door.sys"),
               drop_file({{1, "COM0:"}, {4, "3"}, {10, "Rick"}, {19, "20"}, {20, "GR"}}));
    expect_info(read_drop_file(dir.path()), {LineKind::Local, -1, "Rick", 20, Emulation::Ansi, 3},
                "door.sys");
  }
  {
    TempDir dir;
    write_file(dir.file("Dorinfo1.Def"),
               drop_file({{4, "COM1"}, {7, "ANN"}, {8, "LEE"}, {10, "0"}, {12, "25"}}));
    expect_info(read_drop_file(dir.path()),
                {LineKind::Serial, -1, "ANN LEE", 25, Emulation::Ascii, 1}, "dorinfo1.def");
  }
  {
    TempDir dir;
    write_file(dir.file("DOOR32.SYS"), "");
    // This file is found but has no lines, so the parse is what fails; in the next block there is
    // no file to find. Both reach the caller as nothing.
    EXPECT_FALSE(read_drop_file(dir.path())) << "an empty drop file";
  }
  {
    TempDir dir;
    EXPECT_FALSE(read_drop_file(dir.path())) << "no drop file";
  }
}

}  // namespace
}  // namespace kram::doorkit
