// A whole visit with one purchase and one sale, as a caller makes it, and the host's note and
// news files it leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>

#include "host/expected_report.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/visit_driver.h"

namespace kram::test {
namespace {

TEST(ReportEndToEnd, APurchaseAndASaleReachTheNoteAndNewsFiles) {
  DoorFolder folder;
  folder.write_config("4", "1");
  write_file(folder.host() + "INFO.0", standard_info("Rex", "5000", "1"));

  ProgramRun run(folder.options(0));
  VisitDriver visit(run);
  // Any key passes "PAW A KEY!", and the menus take their keys in either case.
  ASSERT_TRUE(visit.pass_title('x')) << run.output();
  ASSERT_TRUE(visit.enter_shop('t')) << run.output();
  ASSERT_TRUE(visit.expect("uit")) << run.output();  // the shop
  ASSERT_TRUE(visit.open_sale_list('b')) << run.output();
  ASSERT_TRUE(visit.choose('a')) << run.output();  // one agility point at 150
  ASSERT_TRUE(visit.expect("agility point!")) << run.output();
  ASSERT_TRUE(visit.paw_key('x')) << run.output();
  ASSERT_TRUE(visit.open_wanted_list('s')) << run.output();
  ASSERT_TRUE(visit.choose('a')) << run.output();  // and sold back at half the price
  ASSERT_TRUE(visit.expect("sold")) << run.output();
  ASSERT_TRUE(visit.paw_key('x')) << run.output();
  ASSERT_TRUE(visit.leave_shop('q')) << run.output();
  ASSERT_EQ(run.wait_exit(), 0) << run.output();

  const std::string bought = expected_agility_message("Rex", "`$ bought");
  const std::string sold = expected_agility_message("Rex", "`0 sold");
  EXPECT_EQ(read_file(folder.host() + "NOTE.3"),
            expected_note_record("`a1", "`G-150", kExpectedFirstHeading, bought + "!  `n") +
                expected_note_record("`a-1", "`G-75", "``", sold + "!  `n"));
  EXPECT_EQ(read_file(folder.host() + "KNL.NWS"),
            expected_news_item(bought) + expected_news_item(sold));
}

// A sysop's file-size limit (ulimit -f) that the note file reaches part-way through a record:
// the program must see the write fail and take it back, not be killed with half a record in
// the file, which would shift every record the host reads after it.
TEST(ReportEndToEnd, ANoteFileThatReachesTheSizeLimitKeepsOnlyWholeRecords) {
  DoorFolder folder;
  folder.write_config("4", "0");
  write_file(folder.host() + "INFO.0", standard_info("Rex", "5000", "1"));
  const std::string earlier = expected_note_record("`a1", "`G-150", "``", "earlier!  `n");
  write_file(folder.host() + "NOTE.3", earlier);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = earlier.size() + 300;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  auto run = std::make_unique<ProgramRun>(folder.options(0));  // inherits the limit
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

  VisitDriver visit(*run);
  ASSERT_TRUE(visit.pass_title('x')) << run->output();
  ASSERT_TRUE(visit.enter_shop('t')) << run->output();
  ASSERT_TRUE(visit.expect("uit")) << run->output();
  ASSERT_TRUE(visit.open_sale_list('b')) << run->output();
  ASSERT_TRUE(visit.choose('a')) << run->output();
  ASSERT_TRUE(visit.expect("agility point!")) << run->output();
  ASSERT_TRUE(visit.paw_key('x')) << run->output();
  ASSERT_TRUE(visit.leave_shop('q')) << run->output();
  EXPECT_EQ(run->wait_exit(), 0) << run->output();
  EXPECT_EQ(read_file(folder.host() + "NOTE.3"), earlier);
}

}  // namespace
}  // namespace kram::test
