#include "visit/visit_flow.h"

#include <gtest/gtest.h>

#include "doorkit/session/kit_state.h"
#include "doorkit/testing/kit_testing.h"
#include "support/captured_kit.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace kram {
namespace {
using namespace std::string_literals;

using test::CapturedKit;
using test::KitEnded;
using test::standard_info;
using test::TempDir;
using test::write_file;

// A visit run in this process over a captured line: the settings handed to the kit can be
// looked at afterwards.
class VisitFlow : public testing::Test {
 protected:
  // Runs the visit to the kit's end; the errorlevel it ended with.
  int run(int node, std::string keys) {
    write_file(dir.file("KRAM.CFG"), dir.path() + "\r\n4\r\n0\r\n");
    CapturedKit kit(std::move(keys));
    // Give the after-start settings values the visit must replace.
    doorkit::kit_state().out.colour_delimiter = '`';
    doorkit::kit_state().watch.inactivity_seconds = 200;
    doorkit::kit_state().watch.time_limit_ms = 5 * 60 * 1000;
    doorkit::kit_settings().program_name.clear();
    std::string argv0 = dir.file("kram"), argument = "/N:" + std::to_string(node);
    char* argv[] = {argv0.data(), argument.data(), nullptr};
    try {
      run_visit(2, argv);
    } catch (const KitEnded& end) {
      settings = doorkit::kit_settings();
      delimiter = doorkit::kit_state().out.colour_delimiter;
      inactivity = doorkit::kit_state().watch.inactivity_seconds;
      time_limit_ms = doorkit::kit_state().watch.time_limit_ms;
      status_text = doorkit::kit_state().watch.status_text;
      output = kit.output();
      return end.code;
    }
    ADD_FAILURE() << "the visit did not end through the kit";
    return -1;
  }

  TempDir dir;
  test::TestClock clock;  // the farewell's pause costs no real time
  doorkit::KitSettings settings;
  char delimiter = 0;
  int inactivity = -1;
  std::int64_t time_limit_ms = 0;
  std::string status_text, output;
};

TEST_F(VisitFlow, LocalVisitSettingsAndTheLedgerBesideTheProgram) {
  write_file(dir.file("INFO.0"), standard_info("Rex", "-5"));
  EXPECT_EQ(run(0, " R"), 0);  // past the title, out of the street
  EXPECT_TRUE(settings.force_local);
  EXPECT_FALSE(settings.read_drop_file);
  EXPECT_FALSE(settings.read_door_config);
  EXPECT_EQ(settings.caller_name, "Rex");
  EXPECT_EQ(settings.program_name, "Scruffy's VEDIDAD AZER v.1.01");
  // Counted from when the visit set it, a few milliseconds after the kit started.
  EXPECT_NEAR(time_limit_ms, 60 * 60 * 1000, 1000);
  EXPECT_EQ(inactivity, 0);
  EXPECT_EQ(delimiter, '~');
  EXPECT_EQ(status_text, "Scruffy's VEDIDAD AZER v.1.00");

  // The visit was counted in the ledger beside the program, and negative bones went on into
  // the street, shown as they are.
  EXPECT_EQ(test::read_file(dir.file("KRAM.DAT")).substr(0, 7), "Tester\0"s);
  EXPECT_NE(output.find("Bones in PAW: "), std::string::npos);
  EXPECT_NE(output.find("-5"), std::string::npos);
}

TEST_F(VisitFlow, NodeVisitHandsOverTheDoorConfiguration) {
  write_file(dir.file("INFO.5"), standard_info("Max", "0"));
  EXPECT_EQ(run(5, "  "), 0);  // title, message 1
  EXPECT_FALSE(settings.force_local);
  EXPECT_TRUE(settings.read_drop_file);
  EXPECT_TRUE(settings.read_door_config);
  EXPECT_TRUE(settings.personalities);
  EXPECT_EQ(settings.door_config_path, dir.path() + "KNL5.CFG");
  EXPECT_EQ(settings.caller_name, "");
  EXPECT_EQ(inactivity, 200);  // the door configuration's business in node mode
  EXPECT_EQ(delimiter, '~');
  EXPECT_FALSE(test::file_exists(dir.file("KRAM.DAT")));  // no bones: not counted
}

TEST_F(VisitFlow, UnreadablePlayerFileEndsAsNoBones) {
  EXPECT_EQ(run(0, "  "), 0);
  EXPECT_EQ(settings.caller_name, "0");
  EXPECT_NE(output.find("Go back and dig up some BONES! You don't have any!"), std::string::npos);
}

}  // namespace
}  // namespace kram
