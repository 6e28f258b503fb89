#include "visit/command_line.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>

#include "port/paths.h"
#include "support/platform.h"

namespace kram {
namespace {

struct NodeCase {
  std::vector<std::string> arguments;
  std::int16_t node;
};

TEST(CommandLine, NodeArgumentForms) {
  const NodeCase cases[] = {
      {{"/n:7"}, 7},
      {{"-N:7"}, 7},
      {{"/N=3"}, 3},
      {{"AN:12"}, 12},  // the first character is not looked at
      {{"/N:0"}, 0},
      {{"/N3"}, 0},  // the node text starts at the fourth character
      {{"/N"}, 0},   // too short to hold any node text
      {{"/N:2", "/N:5"}, 5},
      {{"/N:5", "other"}, 5},
      {{"/N:2a"}, 2},
      {{"/N: 7 "}, 7},
      {{"/N:3\r\n"}, 3},
      {{"/N:-3"}, -3},
      {{"/N:+4"}, 4},
      {{"/N:x9"}, 0},
      {{"/N:0000000000000000000012"}, 12},
      {{"/N:70000"}, static_cast<std::int16_t>(70000 - 65536)},
      {{"/N:65535"}, -1},
      {{"/N:99999999999"}, static_cast<std::int16_t>(99999999999LL & 0xffff)},
      {{"local"}, 0},  // arguments but no node argument: local mode
      {{"xnode"}, 0},  // second character n: a node argument whose text "ode" reads 0
      {{"/N:9", "/Nx"}, 0},
  };
  for (const NodeCase& c : cases) {
    const CommandLine line = parse_command_line(c.arguments);
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    EXPECT_FALSE(line.show_usage) << shown;
    EXPECT_EQ(line.node_number, c.node) << shown;
  }
}

TEST(CommandLine, NoArgumentsAsksForUsage) {
  const CommandLine line = parse_command_line({});
  EXPECT_TRUE(line.show_usage);
  EXPECT_EQ(line.node_number, 0);
}

TEST(CommandLine, HelpVersionAndCheckOnlyAsWholeArgumentsAndAnyOtherOptionAsksForTheUsage) {
  struct Case {
    std::vector<std::string> arguments;
    bool help;
    bool version;
    bool check;
    std::string unknown;  // the option that asks for the usage text
    std::int16_t node;
  } cases[] = {
      {{"--help"}, true, false, false, "", 0},
      {{"-h"}, true, false, false, "", 0},
      {{"/?"}, true, false, false, "", 0},
      {{"/N:3", "-h"}, true, false, false, "", 0},
      {{"--version"}, false, true, false, "", 0},
      {{"--version", "--help"}, true, true, false, "", 0},
      {{"--check", "/N:3"}, false, false, true, "", 3},
      {{"/N:3", "--check"}, false, false, true, "", 3},
      {{"--check"}, false, false, true, "", 0},
      // An option the program does not know starts no visit: the usage text.
      {{"-V"}, false, false, false, "-V", 0},
      {{"--bogus", "/N:2"}, false, false, false, "--bogus", 0},
      {{"/N:2", "--versions"}, false, false, false, "--versions", 0},
      {{"-hn:4"}, false, false, false, "-hn:4", 0},
      {{"-H"}, false, false, false, "-H", 0},
      {{"--helpme", "-x"}, false, false, false, "--helpme", 0},
      {{"/N:3", "-V", "--help"}, false, false, false, "-V", 0},
      {{"-"}, false, false, false, "-", 0},
      // Every form of the node argument is still one.
      {{"-n:4"}, false, false, false, "", 4},
      {{"/N=4"}, false, false, false, "", 4},
      {{"/n4"}, false, false, false, "", 0},
      {{"-N"}, false, false, false, "", 0},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.arguments);
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(line.show_help, c.help) << shown;
    EXPECT_EQ(line.show_version, c.version) << shown;
    EXPECT_EQ(line.check, c.check) << shown;
    EXPECT_EQ(line.unknown_option, c.unknown) << shown;
    EXPECT_EQ(line.show_usage, !c.unknown.empty()) << shown;
    EXPECT_EQ(line.node_number, c.node) << shown;
  }
}

// A node variable the BBS left empty, or an argument without its slash, runs a local visit on
// the caller's line, as the node rule says: the sysop is told which argument it was.
TEST(CommandLine, MistakesTheVisitGoesOnWithAreNamed) {
  const std::string local = "the visit runs in local mode, node 0, on the caller's line";
  struct Case {
    std::vector<std::string> arguments;
    std::vector<CommandLineWarning> warnings;
  } cases[] = {
      {{"/N:3"}, {}},
      {{"/N:0"}, {}},  // local mode asked for
      {{"/N:2a"}, {}},
      {{"--check", "/N:3"}, {}},
      {{"/N:"},
       {{"/N:", "the node argument \"/N:\" holds no node number (write it as /N:3): " + local}}},
      {{"/N3"},
       {{"/N3", "the node argument \"/N3\" holds no node number (write it as /N:3): " + local}}},
      {{"/N:x9"},
       {{"/N:x9",
         "the node argument \"/N:x9\" holds no node number (write it as /N:3): " + local}}},
      {{"N:1"},
       {{"N:1",
         "the argument \"N:1\" is not an option, and no node argument (/N:<node>) was "
         "given: " +
             local}}},
      {{"/N:3", "extra"}, {{"extra", "the argument \"extra\" is not an option and is ignored"}}},
      // The last node argument counts, and it is the one named.
      {{"/N:2", "/N:"},
       {{"/N:", "the node argument \"/N:\" holds no node number (write it as /N:3): " + local}}},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.arguments);
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    ASSERT_EQ(line.warnings.size(), c.warnings.size()) << shown;
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
      EXPECT_EQ(line.warnings[i].argument, c.warnings[i].argument) << shown;
      EXPECT_EQ(line.warnings[i].text, c.warnings[i].text) << shown;
    }
  }
}

TEST(ProgramDir, FolderPartOfTheStartedPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/games/kram", "/usr/games/"},
      {"/bbs/doors/shop/KRAM.EXE", "/bbs/doors/shop/"},
      {"./kram", "./"},
      {"door/kram", "door/"},
      {"/kram", "/"},
      {"a/b/", "a/b/"},
      {"../x/y/kram", "../x/y/"},
  };
  for (const auto& [argv0, dir] : cases) EXPECT_EQ(find_program_dir(argv0), dir) << argv0;
}

TEST(ProgramDir, WithoutSlashTheRunningExecutablesFolder) {
  const std::string expected =
      std::filesystem::path(test::running_program_path()).parent_path().string() +
      port::path_separator();
  EXPECT_EQ(find_program_dir("kram"), expected);
  EXPECT_EQ(find_program_dir(""), expected);
}

}  // namespace
}  // namespace kram
