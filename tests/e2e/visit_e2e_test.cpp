// One visit through the built program: the console-phase ends, the no-bones end, a visit
// that goes on into the shop, and host files that hold junk.
#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "support/program_run.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "support/visit_driver.h"
#include "support/visit_script.h"

namespace kram::test {
namespace {

using Folder = std::map<std::string, std::string>;

// Maps the name of each entry directly in the folder to its full contents, without going into
// subfolders. An entry that is not a regular file maps to "", so just its presence counts. Two
// snapshots are equal when the same names hold the same bytes, so a new, lost or rewritten file
// shows up.
Folder snapshot(const std::string& dir) {
  Folder files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? read_file(entry.path().string()) : "";
  }
  return files;
}

// Texts written to a text-mode console, each with one line end: LF arrives as CR LF.
std::string console_bytes(const std::initializer_list<std::string_view>& texts) {
  std::string out;
  for (std::string_view text : texts) {
    for (char c : std::string(text) + "\n") {
      // The CR goes in before an LF whether or not the text already has a CR beside it, so "\n\r"
      // becomes CR LF CR.
      if (c == '\n') out += '\r';
      out += c;
    }
  }
  return out;
}

// Traced through: the text plus its line end is LF CR "Error!" LF CR LF, which arrives as CR LF CR
// "Error!" CR LF CR CR LF.
const std::string kErrorBytes = console_bytes({"\n\rError!\n\r"});

// The door folder after a visit that ended before the kit: the log KRAM.LOG is its one new
// file (its lines given without their date and time), and nothing else changed.
std::vector<std::string> door_folder_log_after(const std::string& door, Folder before) {
  Folder after = snapshot(door);
  std::vector<std::string> lines;
  // The lookup by [] adds an empty entry when there is no log. The result is then an empty list,
  // which fails the caller's comparison with its expected lines.
  std::istringstream log(after["KRAM.LOG"]);
  for (std::string line; std::getline(log, line);) {
    // The first 20 characters hold the date and time, which differ from run to run. A line too
    // short to have text after them keeps its content behind a marker, so it appears in the
    // failure output.
    lines.push_back(line.size() > 20 ? line.substr(20) : "short line: " + line);
  }
  // The log has to go before the comparison, because the snapshot taken before the visit must not
  // hold one.
  after.erase("KRAM.LOG");
  EXPECT_EQ(after, before);
  return lines;
}
const std::string kNoBones = "Go back and dig up some BONES! You don't have any!";

TEST(VisitE2e, NoArgumentsShowsTheUsageAndTouchesNothing) {
  DoorFolder folder;
  folder.write_config();
  folder.write_info(0, {"3"});
  const Folder door = snapshot(folder.door()), host = snapshot(folder.host());
  RunOptions options = folder.options(0);
  // With the node argument gone the program can only show its usage. The configuration and host
  // file are in place, so neither can be the cause of the early end.
  options.arguments.clear();
  ProgramRun run(options);
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.output(),
            console_bytes({"\n\rMake sure that the command line is as follows:\n\r\n\r",
                           "        KRAM.EXE /N:n\n\r\n\r",
                           "Where \"n\" is the node number. \n\rCheck KRAM.DOC for more help.\n\r",
                           "\n\r\n\rTry running DEVAVED.EXE for easy installation!"}));
  // The door folder is compared whole, so this end may not leave even a KRAM.LOG, unlike the error
  // ends below.
  EXPECT_EQ(snapshot(folder.door()), door);
  EXPECT_EQ(snapshot(folder.host()), host);
}

TEST(VisitE2e, MissingConfigurationEndsWithCodeOne) {
  for (int node : {0, 2}) {
    DoorFolder folder;
    // The host file is written but the configuration is not, which leaves KRAM.CFG as the one
    // thing missing.
    folder.write_info(node, {"3"});
    const Folder door = snapshot(folder.door()), host = snapshot(folder.host());
    ProgramRun run(folder.options(node));
    EXPECT_EQ(run.wait_exit(), 1) << node;
    EXPECT_EQ(run.output(), kErrorBytes) << node;
    const std::string n = "node " + std::to_string(node) + " [-] ";
    EXPECT_EQ(door_folder_log_after(folder.door(), door),
              (std::vector<std::string>{n + "error: cannot read the store configuration " +
                                            folder.door() + "KRAM.CFG: No such file or directory",
                                        n + "end: the store configuration cannot be read, exit "
                                            "code 1"}))
        << node;
    EXPECT_EQ(snapshot(folder.host()), host) << node;
  }
}

TEST(VisitE2e, NameLineOneEndsBeforeTheKitStarts) {
  for (int node : {0, 2}) {
    DoorFolder folder;
    folder.write_config();
    // The fifth entry is the name line, here exactly "1". The bones are 5000, so the no-bones end
    // cannot be what stops this visit.
    folder.write_info(node, {"3", "1", "1", "Rex", "1", "0", "5000"});
    const Folder door = snapshot(folder.door()), host = snapshot(folder.host());
    ProgramRun run(folder.options(node));
    EXPECT_EQ(run.wait_exit(), 0) << node;
    EXPECT_EQ(run.output(), kErrorBytes) << node;
    EXPECT_FALSE(file_exists(folder.door() + "KRAM.DAT")) << node;
    EXPECT_EQ(door_folder_log_after(folder.door(), door),
              (std::vector<std::string>{
                  "node " + std::to_string(node) + " [-] end: the name line of " + folder.host() +
                  "INFO." + std::to_string(node) + " is 1, which refuses the visit, exit code 0"}))
        << node;
    EXPECT_EQ(snapshot(folder.host()), host) << node;
  }
}

// Runs a local visit whose bones read 0 (or whose host files cannot give any) to its end,
// answering both key prompts, and checks the three screens and that nothing was counted.
// When the name line reads empty, the kit first asks for a name on the local screen.
void expect_no_bones_visit(DoorFolder& folder, std::string_view why, bool asks_name = false) {
  // This text is not a valid ledger record. Finding it unchanged at the end shows that the visit
  // neither added to the file nor rebuilt it.
  const std::string ledger = "earlier visits, kept as they are";
  write_file(folder.door() + "KRAM.DAT", ledger);
  const Folder host = snapshot(folder.host());
  ProgramRun run(folder.options(0));
  VisitDriver visit(run);
  // A failed ASSERT returns from this helper alone, so a caller that loops over cases still runs
  // the next one. The label in why tells which case failed.
  if (asks_name) {
    ASSERT_TRUE(visit.expect("enter your name")) << why;
    visit.press("Bob\r");
  }
  ASSERT_TRUE(visit.expect(kTitle)) << why;
  ASSERT_TRUE(visit.pass_title()) << why;
  ASSERT_TRUE(visit.expect(kNoBones)) << why;
  ASSERT_TRUE(visit.paw_key()) << why;
  ASSERT_TRUE(visit.expect("Now returning to: ")) << why;
  EXPECT_EQ(run.wait_exit(), 0) << why;
  EXPECT_EQ(run.output().find("Error!"), std::string::npos) << why;

  Screen screen;
  screen.feed(run.output());
  const std::string edge = "\xba";
  // The frame's edge and the six blanks are part of the search, since the title appears a second
  // time, unframed, on the farewell screen.
  const int title_row = screen.find_row(edge + std::string(6, ' ') + kTitle);
  ASSERT_GE(title_row, 0) << why;
  EXPECT_EQ(screen.text(title_row),
            std::string(19, ' ') + edge + std::string(6, ' ') + kTitle + std::string(5, ' ') + edge)
      << why;
  // The search is given the row found before, and the result must lie below it. This checks the
  // order title, message, farewell; a text that is not found gives -1 and fails as well.
  const int message_row = screen.find_row(kNoBones, title_row);
  ASSERT_GT(message_row, title_row) << why;
  EXPECT_EQ(screen.text(message_row), std::string(12, ' ') + edge + " " + kNoBones + " " + edge)
      << why;
  const int farewell_row = screen.find_row("Now returning to: ", message_row);
  ASSERT_GT(farewell_row, message_row) << why;
  EXPECT_EQ(screen.text(farewell_row), std::string(23, ' ') + "Now returning to: Kennelia") << why;
  EXPECT_GE(screen.find_row(std::string(19, ' ') + kTitle, message_row), message_row) << why;
  // The shop shows this text beside the caller's bones, so its absence means the visit did not get
  // that far.
  EXPECT_EQ(screen.find_row("Bones in PAW"), -1) << why;

  EXPECT_EQ(read_file(folder.door() + "KRAM.DAT"), ledger) << why;
  EXPECT_EQ(snapshot(folder.host()), host) << why;
}

TEST(VisitE2e, NoBonesShowsMessageOneAndLeavesTheLedger) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "INFO.0", standard_info("Rex", "0"));
  expect_no_bones_visit(folder, "bones 0");
}

TEST(VisitE2e, UnreadableHostFilesEndAsNoBones) {
  struct Case {
    std::string why;
    std::string info;  // empty with missing: no file at all
    bool missing = false;
    bool asks_name = false;  // the name line reads empty: a NUL ends the junk's every line
  };
  std::string junk;
  for (int i = 0; i < 4096; ++i) {
    // Bytes that hold no digit: NULs, controls (CR, LF and Ctrl-Z among them) and high bytes.
    static const unsigned char kinds[] = {0x00, 0x01, 0x0d, 0x0a, 0x1a, 0x1b, 0x7f, 0xff};
    // Every third byte comes from the table, and the multiplier 7 reaches all eight entries in
    // turn. The others run from 0x80 to 0xfe: i = 0 gives 0x00, i = 1 gives 0xa5, i = 2 gives 0xca
    // and i = 3 gives 0x1b. With no randomness, a failure repeats.
    junk += static_cast<char>(i % 3 == 0 ? kinds[(i * 7) % 8] : 0x80 + (i * 37) % 0x7f);
  }
  const Case cases[] = {
      {"binary junk", junk, false, true},
      {"no line ends", std::string(5000, 'x')},
      {"empty", ""},
      {"missing", "", true},
  };
  for (const Case& c : cases) {
    DoorFolder folder;
    folder.write_config();
    // An empty file and a missing one are separate cases, so the missing one must not be created
    // here.
    if (!c.missing) write_file(folder.host() + "INFO.0", c.info);
    expect_no_bones_visit(folder, c.why, c.asks_name);
  }
}

TEST(VisitE2e, TenThousandCharacterHostLine) {
  DoorFolder folder;
  write_file(folder.door() + "KRAM.CFG", std::string(10000, 'h') + "\r\n2\r\n1\r\n");
  // The real host folder offers 5000 bones. Ending without bones therefore shows that the cut
  // folder name did not lead to this file.
  write_file(folder.host() + "INFO.0", standard_info("Rex", "5000"));
  expect_no_bones_visit(folder, "host folder cut to 125 characters");
}

TEST(VisitE2e, NegativeBonesGoOnIntoTheShop) {
  DoorFolder folder;
  folder.write_config("2", "1");
  // Just a count of 0 ends the visit early; a debt of 5 bones lets the caller in and is shown with
  // its sign.
  write_file(folder.host() + "INFO.0", standard_info("Rex", "-5"));
  ProgramRun run(folder.options(0));
  VisitDriver visit(run);
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.expect(kStreet));
  ASSERT_TRUE(visit.expect("Bones in PAW: "));
  ASSERT_TRUE(visit.expect("-5"));
  ASSERT_TRUE(visit.leave_street());
  ASSERT_TRUE(visit.expect("Now returning to: "));
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.output().find(kNoBones), std::string::npos);
  // The visit was counted.
  EXPECT_TRUE(file_exists(folder.door() + "KRAM.DAT"));
}

TEST(VisitE2e, ThirdVisitOfADayWithTwoAllowedShowsMessageTwo) {
  DoorFolder folder;
  folder.write_config("2", "1");
  write_file(folder.host() + "INFO.0", standard_info("Rex", "500"));
  const std::string kMaxTurns = "Maximum turns for today! Call back again tomorrow!";
  // Three separate runs share one door folder, so the count can pass from one to the next only
  // through the files there.
  for (int visit = 1; visit <= 3; ++visit) {
    SCOPED_TRACE(visit);
    ProgramRun run(folder.options(0));
    VisitDriver caller(run);
    ASSERT_TRUE(caller.pass_title());
    if (visit < 3) {
      ASSERT_TRUE(caller.leave_street());
    } else {
      ASSERT_TRUE(caller.expect(kMaxTurns));
      ASSERT_TRUE(caller.paw_key());
    }
    ASSERT_TRUE(caller.expect("Now returning to: "));
    EXPECT_EQ(run.wait_exit(), 0);
    const bool refused = run.output().find(kMaxTurns) != std::string::npos;
    const bool street = run.output().find("eturn to Streets") != std::string::npos;
    // Both texts are looked for on each visit: the first two must show the street and no refusal,
    // the third the refusal and no street.
    EXPECT_EQ(refused, visit == 3);
    EXPECT_EQ(street, visit < 3);
    if (visit == 3) {
      Screen screen;
      screen.feed(run.output());
      const int row = screen.find_row(kMaxTurns);
      ASSERT_GE(row, 0);
      const std::string edge = "\xba";
      // This message and the no-bones one are both 50 characters long, so they fill the same frame
      // at the same column.
      EXPECT_EQ(screen.text(row), std::string(12, ' ') + edge + " " + kMaxTurns + " " + edge);
      EXPECT_GT(screen.find_row("Now returning to: Kennelia", row), row);
    }
  }
  // One record, counted twice: the refused visit left it as it was.
  const std::string ledger = read_file(folder.door() + "KRAM.DAT");
  // One record is 37 bytes of name, 2 of day and 2 of count: 41. A second record for the same
  // caller would make it 82.
  ASSERT_EQ(ledger.size(), 41u);
  EXPECT_EQ(ledger.substr(0, 4), std::string("Rex\0", 4));
  // The count 2 is stored low byte first. The lengths are given because a plain literal would stop
  // at its NUL. Bytes 37 and 38, the day, depend on when the test runs and are not compared.
  EXPECT_EQ(ledger.substr(39, 2), std::string("\x02\x00", 2));
}

TEST(VisitE2e, NameLinesThatOnlyStartWithOneAreNotRefused) {
  // Read as numbers, "1 more" would give 1 and be refused. The name line must be compared as a
  // whole.
  for (std::string_view name : {"10", "1 more"}) {
    DoorFolder folder;
    folder.write_config();
    // The bones are 0, so a visit that gets past the name check ends soon, with a message a
    // refused one does not show.
    folder.write_info(0, {"3", "1", "1", "Rex", name, "0", "0"});
    ProgramRun run(folder.options(0));
    VisitDriver visit(run);
    ASSERT_TRUE(visit.pass_title()) << name;
    ASSERT_TRUE(visit.expect(kNoBones)) << name;
    ASSERT_TRUE(visit.paw_key()) << name;
    EXPECT_EQ(run.wait_exit(), 0) << name;
    EXPECT_EQ(run.output().find("Error!"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace kram::test
