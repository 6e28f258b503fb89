// A whole visit with one purchase and one sale, as a caller makes it, and the host's note and
// news files it leaves behind.
#include <gtest/gtest.h>

#include "host/expected_report.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kram::testing {
namespace {

TEST(ReportEndToEnd, APurchaseAndASaleReachTheNoteAndNewsFiles) {
  DoorFolder folder;
  folder.write_config("4", "1");
  write_file(folder.host() + "INFO.0", standard_info("Rex", "5000", "1"));

  ProgramRun run(folder.options(0));
  ASSERT_TRUE(run.expect("PAW A KEY!")) << run.output();  // title screen
  run.send("x");
  ASSERT_TRUE(run.expect("eturn to Streets")) << run.output();
  run.send("t");
  ASSERT_TRUE(run.expect("uit")) << run.output();  // the shop
  run.send("b");
  ASSERT_TRUE(run.expect("for sale")) << run.output();
  run.send("a");  // one agility point at 150
  ASSERT_TRUE(run.expect("agility point!")) << run.output();
  ASSERT_TRUE(run.expect("PAW A KEY!")) << run.output();
  run.send("x");
  ASSERT_TRUE(run.expect("ell item")) << run.output();
  run.send("s");
  ASSERT_TRUE(run.expect("wanted")) << run.output();
  run.send("a");  // and sold back at half the price
  ASSERT_TRUE(run.expect("sold")) << run.output();
  ASSERT_TRUE(run.expect("PAW A KEY!")) << run.output();
  run.send("x");
  ASSERT_TRUE(run.expect("ell item")) << run.output();
  run.send("q");
  ASSERT_EQ(run.wait_exit(), 0) << run.output();

  const std::string bought = expected_agility_message("Rex", "`$ bought");
  const std::string sold = expected_agility_message("Rex", "`0 sold");
  EXPECT_EQ(read_file(folder.host() + "NOTE.3"),
            expected_note_record("`a1", "`G-150", kExpectedFirstHeading, bought + "!  `n") +
                expected_note_record("`a-1", "`G-75", "``", sold + "!  `n"));
  EXPECT_EQ(read_file(folder.host() + "KNL.NWS"),
            expected_news_item(bought) + expected_news_item(sold));
}

}  // namespace
}  // namespace kram::testing
