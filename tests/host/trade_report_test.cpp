/*
 * Trades go through a TradeReporter into a temporary host folder, and the note and news files it
 * leaves there are compared with expected records, or by size alone. The fixture puts INFO.0 in
 * place before a test body runs; start_visit must then come before the first trade, because the
 * reporter is empty until that call. One reporter stands for one visit and remembers whether the
 * heading has been used, while the files outlive it and grow by appending. Several tests remove or
 * replace host files between start_visit and the trade, to show which values are read at the time
 * of the trade.
 */
#include "host/trade_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "doorkit/kit.h"
#include "host/expected_report.h"
#include "support/captured_kit.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "visit/program_title.h"

namespace kram {
namespace {
using test::CapturedKit;
using test::expected_agility_message;
using test::expected_news_item;
using test::expected_note_record;
using test::file_exists;
using test::kExpectedFirstHeading;
using test::read_file;
using test::standard_info;
using test::TempDir;
using test::write_file;

// The bare message goes to expected_news_item; the note record and the message handed back have
// the tail "!  `n" after it, which the tests add themselves.
const std::string kBoughtMessage = expected_agility_message("Rex", "`$ bought");
const std::string kSoldMessage = expected_agility_message("Rex", "`0 sold");
constexpr std::string_view kFirstHeading = kExpectedFirstHeading;

class TradeReport : public testing::Test {
 protected:
  // The balance of 5000 written here is what the `G codes are measured from, so a trade that
  // leaves 4850 is noted as -150.
  void SetUp() override { write_file(host.file("INFO.0"), standard_info("Rex", "5000")); }

  // A new reporter, as a new visit makes one.
  void start_visit(bool news = true, PlayerStanding start = {}, std::string dir = {}) {
    // emplace destroys the reporter of the previous visit, and its heading state with it. An empty
    // dir means the fixture's own folder.
    reporter.emplace(HostFiles{dir.empty() ? host.path() : dir, 0}, start, news, program_title());
  }
  // The reporter is given the balance after the trade, not the change: 5000 less the price of 150
  // is the 4850 the tests pass.
  TradeRecord buy_agility(std::int32_t bones_after) {
    return reporter->record({ItemKind::AgilityPoint, TradeDirection::Gains, 150, bones_after});
  }
  // A sale pays half the purchase price, so a sale after that purchase leaves 4850 + 75 = 4925.
  TradeRecord sell_agility(std::int32_t bones_after) {
    return reporter->record({ItemKind::AgilityPoint, TradeDirection::GivesUp, 75, bones_after});
  }

  TempDir host;
  CapturedKit kit{"xy"};
  std::optional<TradeReporter> reporter;
};

TEST_F(TradeReport, PurchaseThenSaleWriteTheHostsRecordsAndNews) {
  start_visit();
  buy_agility(4850);
  const std::string first =
      expected_note_record("`a1", "`G-150", kFirstHeading, kBoughtMessage + "!  `n");
  EXPECT_EQ(read_file(host.file("NOTE.3")), first);
  EXPECT_EQ(read_file(host.file("KNL.NWS")), expected_news_item(kBoughtMessage));

  // Line 7 still says 5000: the bones code is the change of the whole visit.
  sell_agility(4925);
  // The code is 4925 - 5000 = -75, not the +75 of this sale alone, and the heading is down to two
  // backticks because the purchase took the first one.
  const std::string second = expected_note_record("`a-1", "`G-75", "``", kSoldMessage + "!  `n");
  const std::string notes = read_file(host.file("NOTE.3"));
  // Two records of 715 bytes each; the other tests use 715 as the sign of exactly one whole
  // record.
  EXPECT_EQ(notes.size(), 1430u);
  EXPECT_EQ(notes, first + second);
  EXPECT_EQ(read_file(host.file("KNL.NWS")),
            expected_news_item(kBoughtMessage) + expected_news_item(kSoldMessage));
}

// The shop shows the trade; the report only hands it the message.
TEST_F(TradeReport, GivesBackTheMessageAndShowsNothingNorWaits) {
  start_visit();
  const TradeRecord bought = buy_agility(4850);
  EXPECT_EQ(bought.message, kBoughtMessage + "!  `n");
  EXPECT_EQ(bought.note.result, NoteResult::Written);
  EXPECT_EQ(sell_agility(4925).message, kSoldMessage + "!  `n");
  EXPECT_EQ(kit.output(), "");
  // The kit was loaded with "xy", so getting 'x' first proves that neither report consumed a key.
  EXPECT_EQ(doorkit::kit_get_key(true), 'x');  // no key taken
}

TEST_F(TradeReport, PostsNewsOnlyWhenTheSwitchIsOne) {
  for (bool news : {false, true}) {
    // Both files go before each pass, so the size stands for one record and a news file can only
    // come from this pass. On the first pass there is nothing to remove, which does no harm.
    std::remove(host.file("NOTE.3").c_str());
    std::remove(host.file("KNL.NWS").c_str());
    start_visit(news);
    CapturedKit own("k");
    buy_agility(4850);
    EXPECT_EQ(read_file(host.file("NOTE.3")).size(), 715u) << news;
    EXPECT_EQ(file_exists(host.file("KNL.NWS")), news) << news;
  }
}

TEST_F(TradeReport, UsesTheStartOfTheVisitWhenTheInfoFileCannotBeReadNow) {
  // The file read at the start of the visit and the values kept from it agree; a read that
  // fails during the report falls back on them, so the note reaches the caller's own file.
  start_visit(true, {true, 3, "Rex", 5000});
  // Removed after start_visit but before the trade, so it is the read made by record that fails.
  std::remove(host.file("INFO.0").c_str());
  buy_agility(4850);
  EXPECT_EQ(read_file(host.file("NOTE.3")),
            expected_note_record("`a1", "`G-150", kFirstHeading, kBoughtMessage + "!  `n"));
  EXPECT_FALSE(file_exists(host.file("NOTE.0")));
}

TEST_F(TradeReport, ReadsTheFileWhenItCanAndTheReadersFallbacksWithoutAStart) {
  // With the file readable its lines win over what the start recorded.
  start_visit(true, {true, 9, "Max", 1});
  // INFO.0 names note 3 and the start names note 9, so the file number shows which source was
  // used.
  buy_agility(4850);
  EXPECT_EQ(read_file(host.file("NOTE.3")).size(), 715u);
  EXPECT_FALSE(file_exists(host.file("NOTE.9")));

  // Nothing recorded and nothing readable: the readers' own fallbacks.
  start_visit(true);
  // With no balance to subtract, the code is the whole 4850 - 0; the note number falls back to 0
  // and the name in the message to "0".
  std::remove(host.file("INFO.0").c_str());
  CapturedKit own("k");
  buy_agility(4850);
  EXPECT_EQ(read_file(host.file("NOTE.0")),
            expected_note_record("`a1", "`G4850", kFirstHeading,
                                 "`90`$ bought `@1`% agility point!  `n"));
}

TEST_F(TradeReport, NoteNumberIsTheLow16BitsOfLineOne) {
  std::string info = standard_info("Rex", "5000");
  // Replaces the single digit of line one; 70000 - 65536 = 4464 is the number the note file must
  // get.
  info.replace(0, 1, "70000");
  write_file(host.file("INFO.0"), info);
  start_visit();
  buy_agility(4850);
  EXPECT_EQ(read_file(host.file("NOTE.4464")).size(), 715u);
}

TEST_F(TradeReport, AMissingNoteFolderIsToldBackWithThePathAndTheReason) {
  // The missing folder holds no INFO.0 either, so the number 3 and the name in the message come
  // from the start values.
  start_visit(false, {true, 3, "Rex", 5000}, host.file("gone/"));
  const TradeRecord record = buy_agility(4850);
  EXPECT_EQ(record.note.result, NoteResult::NotOpened);
  EXPECT_EQ(record.note.path, host.path() + "gone/NOTE.3");
  EXPECT_EQ(record.note.failure.error, ENOENT);
  EXPECT_EQ(record.note.failure.problem,
            "cannot open the note file " + host.path() + "gone/NOTE.3: No such file or directory");
  EXPECT_EQ(record.message, kBoughtMessage + "!  `n");  // the caller is still shown the trade
  EXPECT_EQ(kit.output(), "");
  EXPECT_FALSE(file_exists(host.file("gone")));
}

TEST_F(TradeReport, ANoteNotWrittenWholeLeavesNoNews) {
  start_visit();
  write_file(host.file("KNL.NWS"), "old\r\n");
  // A note file that cannot be opened (a folder in its place), and one that cannot grow by a
  // whole record (the file system full part-way through).
  ASSERT_EQ(mkdir(host.file("NOTE.3").c_str(), 0755), 0);
  // A folder cannot be opened for writing, whoever runs the test, so this failure does not depend
  // on permissions.
  EXPECT_EQ(buy_agility(4850).note.failure.error, EISDIR);
  EXPECT_EQ(read_file(host.file("KNL.NWS")), "old\r\n");
  ASSERT_EQ(rmdir(host.file("NOTE.3").c_str()), 0);

  // The file size limit belongs to a process, so a child takes it on and the parent can still
  // write whole records afterwards.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Without this, going over the limit would kill the child by signal instead of making the
    // write fail.
    signal(SIGXFSZ, SIG_IGN);
    // 300 bytes is less than one record of 715, so the write stops part-way.
    rlimit limit{300, 300};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const NoteOutcome note = buy_agility(4850).note;
    const std::string told = "cannot write the note file " + host.file("NOTE.3") +
                             ": the record did not land whole and was taken back";
    // _exit skips destructors, so the child does not clean up the temporary folder the parent
    // still uses. Code 2 means the limit could not be set, 3 that the outcome was wrong.
    _exit(note.result == NoteResult::NotWritten && note.failure.problem == told ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Empty, not 300 bytes long: the partial record was cut off again.
  EXPECT_EQ(read_file(host.file("NOTE.3")), "");
  EXPECT_EQ(read_file(host.file("KNL.NWS")), "old\r\n");

  buy_agility(4850);  // with room, both again
  EXPECT_EQ(read_file(host.file("NOTE.3")).size(), 715u);
  EXPECT_EQ(read_file(host.file("KNL.NWS")), "old\r\n" + expected_news_item(kBoughtMessage));
}

TEST_F(TradeReport, ASaleOfAnotherKindCarriesItsOwnCodeAndName) {
  start_visit();
  // 5150 - 5000 gives `G150, and the item code counts the one snack given up as -1.
  reporter->record({ItemKind::LiverSnack, TradeDirection::GivesUp, 150, 5150});
  const std::string notes = read_file(host.file("NOTE.3"));
  ASSERT_EQ(notes.size(), 715u);
  EXPECT_EQ(notes, expected_note_record("`L-1", "`G150", kFirstHeading,
                                        "`9Rex`0 sold `@1`% liver snack!  `n"));
}

// The heading state lives in the reporter, so a second reporter starts again with the news flash.
// Nothing is recorded here, so the folder need not exist.
TEST(NoteHeading, NewsFlashOnceAVisitThenTwoBackticks) {
  TradeReporter first({"/nowhere/", 0}, {}, false, program_title());
  EXPECT_EQ(first.take_heading(), "Scruffy's VEDIDAD AZER`%: NEWS FLASH!");
  EXPECT_EQ(first.take_heading(), "``");
  EXPECT_EQ(first.take_heading(), "``");
  TradeReporter next_visit({"/nowhere/", 0}, {}, false, program_title());
  EXPECT_EQ(next_visit.take_heading(), "Scruffy's VEDIDAD AZER`%: NEWS FLASH!");
}

}  // namespace
}  // namespace kram
