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

TEST(CommandLine, HelpAndVersionOnlyAsWholeArguments) {
  struct Case {
    std::vector<std::string> arguments;
    bool help;
    bool version;
    std::int16_t node;
  } cases[] = {
      {{"--help"}, true, false, 0},
      {{"-h"}, true, false, 0},
      {{"/N:3", "-h"}, true, false, 0},
      {{"--version"}, false, true, 0},
      {{"--version", "--help"}, true, true, 0},
      // Anything else keeps its old meaning: a node argument, or local mode.
      {{"-hn:4"}, false, false, 0},
      {{"-H"}, false, false, 0},
      {{"--helpme"}, false, false, 0},
      {{"-n:4"}, false, false, 4},
      {{"/N:2", "--versions"}, false, false, 2},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.arguments);
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(line.show_help, c.help) << shown;
    EXPECT_EQ(line.show_version, c.version) << shown;
    EXPECT_EQ(line.node_number, c.node) << shown;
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
