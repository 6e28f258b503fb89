// kram-inspect on the files a real visit leaves behind, and on the same files torn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/visit_driver.h"

namespace kram::test {
namespace {

// Runs kram-inspect as a separate process on game files and checks its exit code and what it
// writes to standard output and standard error. The fixture plays a short visit before each of its
// tests, so the note, ledger and news they read come from the door itself; a test may then cut or
// extend those files. The command-line tests need no visit and use at most an empty temporary
// folder. Throughout, 0 means the file was shown, even if torn, 1 that it could not be read and 2
// that the command was wrong.
struct Inspection {
  // An empty optional equals no number, so a run without an exit code fails each comparison below.
  std::optional<int> exit_code;
  std::string output;
  std::string errors;
};

// Waits for the program to end before taking its two streams, so the strings hold the whole run.
Inspection inspect(const std::vector<std::string>& arguments) {
  RunOptions options;
  options.program = KRAM_INSPECT_BINARY;
  options.arguments = arguments;
  options.stdin_pipe = false;
  ProgramRun run(options);
  Inspection result;
  result.exit_code = run.wait_exit();
  result.output = run.output();
  result.errors = run.error_output();
  return result;
}

// One visit of Rex on node 0: buys an agility point, sells it back.
void visit_with_purchase_and_sale(const DoorFolder& folder) {
  ProgramRun run(folder.options(0));
  VisitDriver visit(run);
  // A failed ASSERT only leaves this function, but GoogleTest then skips the test body, since the
  // failure happened during SetUp.
  ASSERT_TRUE(visit.trade_visit()) << run.output();
  ASSERT_EQ(run.wait_exit(), 0) << run.output();
}

class InspectEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    folder_.write_config("4", "1");
    // Must be in place before the visit. The colour code in the name is what the raw and coloured
    // checks look for later; the name comes with 5000 bones and a price factor of 1.
    write_file(folder_.host() + "INFO.0", standard_info("`9Rex", "5000", "1"));
    visit_with_purchase_and_sale(folder_);
  }
  // GoogleTest builds a new fixture for each test, so files damaged in one do not reach the next.
  DoorFolder folder_;
};

TEST_F(InspectEndToEnd, ShowsTheRecordsOfARealVisit) {
  const Inspection note = inspect({folder_.host() + "NOTE.3"});
  ASSERT_EQ(note.exit_code, 0) << note.errors;
  // Two records of 715 bytes make 1430, the second starting at 715. The purchase costs 150 bones
  // and the sale returns 75, so the running change goes from -150 to -75.
  for (const char* text :
       {"2 records (1430 bytes)", "record 1, offset 0", "record 2, offset 715", "agility points +1",
        "bones change of the visit so far: -150", "agility points -1",
        "bones change of the visit so far: -75", "no change", "Rex bought 1 agility point!",
        "Rex sold 1 agility point!", "NEWS FLASH!", "no problems found"}) {
    EXPECT_NE(note.output.find(text), std::string::npos) << text << "\n" << note.output;
  }
  // Not a terminal: colour codes in the texts are removed unless asked for.
  for (const std::string label : {"  heading", "  rule", "  message"}) {
    // Visits each occurrence of the label and checks from there to the line's end. Searching on
    // from at + 1 keeps the loop from finding the same place again.
    for (std::size_t at = note.output.find(label); at != std::string::npos;
         at = note.output.find(label, at + 1)) {
      const std::string line = note.output.substr(at, note.output.find('\n', at) - at);
      EXPECT_EQ(line.find('`'), std::string::npos) << line;
    }
  }
  const Inspection raw = inspect({"--raw", "note", folder_.host() + "NOTE.3"});
  EXPECT_NE(raw.output.find("`9Rex`$ bought `@1`% agility point!  `n"), std::string::npos)
      << raw.output;
  // The code `9 before the name becomes a terminal colour sequence here, where --raw leaves it as
  // written.
  const Inspection coloured = inspect({"--colour", folder_.host() + "NOTE.3"});
  EXPECT_NE(coloured.output.find("\x1b[0;1;34mRex"), std::string::npos) << coloured.output;

  const Inspection ledger = inspect({folder_.door() + "KRAM.DAT"});
  ASSERT_EQ(ledger.exit_code, 0) << ledger.errors;
  EXPECT_NE(ledger.output.find("1 record (41 bytes)"), std::string::npos) << ledger.output;
  // The ledger listing keeps the colour code in the name even without --raw, unlike the note's
  // texts.
  EXPECT_NE(ledger.output.find("       1  `9Rex\n"), std::string::npos) << ledger.output;

  // The count covers the whole file, but with 1 as the last argument only the later item, the
  // sale, is listed.
  const Inspection news = inspect({"news", folder_.host() + "KNL.NWS", "1"});
  ASSERT_EQ(news.exit_code, 0) << news.errors;
  EXPECT_NE(news.output.find("2 items in 4 lines"), std::string::npos) << news.output;
  EXPECT_EQ(news.output.find("bought"), std::string::npos) << news.output;
  EXPECT_NE(news.output.find("  Rex sold 1 agility point in Scruffy's VEDIDAD AZER!\n"),
            std::string::npos)
      << news.output;
}

TEST_F(InspectEndToEnd, ReportsTornFilesByOffsetAndStillShowsTheWholeRecords) {
  const std::string note_path = folder_.host() + "NOTE.3";
  // Keeps the first record whole and 300 bytes of the second, so the tear is reported at 715,
  // where the second record begins.
  write_file(note_path, read_file(note_path).substr(0, 715 + 300));
  const Inspection note = inspect({note_path});
  EXPECT_EQ(note.exit_code, 0);
  EXPECT_NE(note.output.find("offset 715: torn record: 300 of 715 bytes"), std::string::npos)
      << note.output;
  EXPECT_NE(note.output.find("Rex bought 1 agility point!"), std::string::npos) << note.output;

  const std::string ledger_path = folder_.door() + "KRAM.DAT";
  // The explicit length keeps the two NULs, at which a plain C string would stop. The six bytes
  // follow one whole record of 41, hence offset 41.
  write_file(ledger_path, read_file(ledger_path) + std::string("Spot\0\0", 6));
  const Inspection ledger = inspect({ledger_path});
  EXPECT_EQ(ledger.exit_code, 0);
  EXPECT_NE(ledger.output.find("offset 41: torn record: 6 of 41 bytes"), std::string::npos)
      << ledger.output;

  const std::string news_path = folder_.host() + "KNL.NWS";
  const std::string news = read_file(news_path);
  write_file(news_path, news.substr(0, news.size() - 10));
  const Inspection torn_news = inspect({news_path, "0"});
  EXPECT_EQ(torn_news.exit_code, 0);
  // Works out where the torn line starts from the uncut text. Searching back from the cut passes
  // over the line end that was removed; if no earlier one exists, npos + 1 wraps to 0, the start
  // of the file.
  const std::size_t last_line = news.rfind('\n', news.size() - 10) + 1;
  EXPECT_NE(
      torn_news.output.find("offset " + std::to_string(last_line) + ": last line has no line end"),
      std::string::npos)
      << torn_news.output;
}

// The files a visit reads first, as the door reads them: INFO.<node> and KRAM.CFG through the
// door's text stream (CR LF ends, nothing after a Ctrl-Z), KNL<node>.CFG by its keywords.
TEST_F(InspectEndToEnd, ShowsTheFilesAVisitReadsFirst) {
  // Replaces the file after the visit has used it. The bytes behind the Ctrl-Z must neither be
  // shown nor raise the line count of 39.
  write_file(folder_.host() + "INFO.0",
             standard_info("`9Rex", "5000", "2") + std::string("\x1A") + "junk\r\n");
  const Inspection info = inspect({folder_.host() + "INFO.0"});
  ASSERT_EQ(info.exit_code, 0) << info.errors;
  for (const char* text : {"player information file: 39 lines",
                           "line 4  name as the host "
                           "shows it  Rex\n",
                           "line 2  price factor               2",
                           "line 7  bones                      5000\n", "no problems found"}) {
    EXPECT_NE(info.output.find(text), std::string::npos) << text << "\n" << info.output;
  }
  EXPECT_EQ(info.output.find("junk"), std::string::npos) << info.output;

  const Inspection config = inspect({folder_.door() + "KRAM.CFG"});
  ASSERT_EQ(config.exit_code, 0) << config.errors;
  EXPECT_NE(config.output.find("line 1  host folder     " + folder_.host() + "\n"),
            std::string::npos)
      << config.output;
  EXPECT_NE(config.output.find("no problems found"), std::string::npos) << config.output;

  // The node number in the report comes from the file's name; no visit runs on node 4. The
  // misspelt keyword is reported with a suggestion, yet the exit code stays 0.
  write_file(folder_.host() + "KNL4.CFG", "BBSDir " + folder_.host() + "\r\nLogFyle x\r\n");
  const Inspection door = inspect({"door-config", folder_.host() + "KNL4.CFG"});
  ASSERT_EQ(door.exit_code, 0) << door.errors;
  EXPECT_NE(door.output.find("door configuration of node 4"), std::string::npos) << door.output;
  EXPECT_NE(door.output.find("KNL4.CFG line 1, BBSDir " + folder_.host() +
                             "  the folder of the drop file\n"),
            std::string::npos)
      << door.output;
  EXPECT_NE(door.output.find("!! LogFyle is not a keyword the door knows (did you mean LogFile?)"),
            std::string::npos)
      << door.output;
}

TEST(InspectCommandLine, VersionPrintsTheNameAndVersion) {
  const Inspection version = inspect({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, "kram-inspect 1.01\n");
  EXPECT_EQ(version.errors, "");
}

TEST(InspectCommandLine, UnreadableFilesAndBadUsageFailWithTheirCodes) {
  TempDir dir;
  EXPECT_EQ(inspect({dir.file("NOTE.1")}).exit_code, 1);    // missing
  EXPECT_EQ(inspect({"ledger", dir.path()}).exit_code, 1);  // a folder
  EXPECT_EQ(inspect({}).exit_code, 2);
  EXPECT_EQ(inspect({dir.file("INFO.1")}).exit_code, 1);    // missing
  // This file is missing too, but the code is 2, not 1: the kind is settled before the file is
  // opened. The same holds for the bad option and the surplus argument below.
  EXPECT_EQ(inspect({dir.file("KRAM.LOG")}).exit_code, 2);  // kind not known by the name
  EXPECT_EQ(inspect({"--shiny", dir.file("NOTE.1")}).exit_code, 2);
  EXPECT_EQ(inspect({"news", dir.file("KNL.NWS"), "many"}).exit_code, 2);
  EXPECT_EQ(inspect({"note", dir.file("NOTE.1"), "3"}).exit_code, 2);
  // The name gives no hint of the kind, so the word note decides it. An empty file counts as zero
  // records, not as an error.
  write_file(dir.file("anything"), "");
  const Inspection empty = inspect({"note", dir.file("anything")});
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_NE(empty.output.find("0 records (0 bytes)"), std::string::npos) << empty.output;
}

TEST(InspectCommandLine, HelpAndEachUsageErrorSaySo) {
  TempDir dir;
  // Options count in order: the first help or unknown option decides.
  const Inspection help = inspect({"--help", "--shiny"});
  EXPECT_EQ(help.exit_code, 0);
  // With position 0, rfind can match only at the very start, so this tests how the output begins.
  EXPECT_EQ(help.output.rfind("usage: kram-inspect", 0), 0u) << help.output;
  struct Case {
    std::vector<std::string> arguments;
    // The beginning of the message after the program's name; a path may follow it.
    const char* why;
  } cases[] = {{{"--shiny", "--help"}, "unknown option --shiny"},
               {{"--raw", "news"}, "no file given"},
               {{dir.file("visits.log")}, "cannot tell the kind of"},
               {{"ledger", dir.file("KRAM.DAT"), "2"}, "too many arguments"},
               {{"news", dir.file("KNL.NWS"), "-1"}, "N must be a whole number"}};
  for (const Case& c : cases) {
    const Inspection run = inspect(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << c.why;
    // The reason must come first on standard error, with the usage text somewhere after it.
    EXPECT_EQ(run.errors.rfind(std::string("kram-inspect: ") + c.why, 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("usage: kram-inspect"), std::string::npos) << c.why;
  }
}

}  // namespace
}  // namespace kram::test
