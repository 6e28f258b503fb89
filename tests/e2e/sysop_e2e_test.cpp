// What the sysop learns from the built program: messages on standard error (and only when it
// is not the caller's line), the visit log shared by nodes, --help and --version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/visit_driver.h"

namespace kram::test {
namespace {
using namespace std::chrono_literals;

const std::string kNoDoorInfo = "Unable to read door information (drop) file.";
const std::string kNoBones = "Go back and dig up some BONES! You don't have any!";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The log line after its date, time, node and caller, checked against the form they take.
std::string event_of(const std::string& line, int node, const std::string& caller) {
  static const std::regex form(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d node (-?\d+) \[([^\]]*)\] (.*)$)");
  std::smatch m;
  if (!std::regex_match(line, m, form)) return "malformed: " + line;
  if (m[1] != std::to_string(node) || m[2] != caller) return "other node or caller: " + line;
  return m[3];
}

std::string dog(int node) {
  return "Log Dog " + std::to_string(node);
}

// Node n's folder of drop files, its door configuration naming the shared log, its caller.
void set_up_logging_node(DoorFolder& folder, int node, const std::string& log) {
  const std::string bbs = folder.host() + "bbs" + std::to_string(node) + "/";
  mkdir(bbs.c_str(), 0755);
  write_file(bbs + "DOOR32.SYS", "0\r\n0\r\n38400\r\nLog BBS\r\n1\r\n" + dog(node) + "\r\n" +
                                     dog(node) + "\r\n100\r\n60\r\n1\r\n" + std::to_string(node) +
                                     "\r\n");
  write_file(folder.host() + "KNL" + std::to_string(node) + ".CFG",
             "BBSDir " + bbs + "\r\nLogFile " + log + "\r\n");
  write_file(folder.host() + "INFO." + std::to_string(node), standard_info(dog(node)));
}

// A visit with a purchase and a sale of an agility point, each key once it is asked for:
// empty when it ran through and ended with 0, else what went wrong. errors gets what the
// program wrote to standard error.
std::string trading_visit(const DoorFolder& folder, int node, std::string* errors = nullptr) {
  ProgramRun run(folder.options(node));
  VisitDriver visit(run, {}, 30s);
  if (const testing::AssertionResult done = visit.trade_visit(); !done) return done.message();
  const std::optional<int> code = run.wait_exit(30s);
  if (errors) *errors = run.error_output();
  return code == 0 ? "" : "ended with " + std::to_string(code.value_or(-1));
}

TEST(SysopE2e, TwoNodesAtOnceLeaveOnlyWholeLinesInOneLog) {
  constexpr int kVisits = 4;
  DoorFolder folder;
  folder.write_config("4", "1");
  write_file(folder.host() + "KNL.NWS", "");
  const std::string log = folder.host() + "visits.log";
  for (int node : {2, 3}) set_up_logging_node(folder, node, log);

  std::map<int, std::vector<std::string>> failures;
  {
    std::vector<std::thread> nodes;
    for (int node : {2, 3}) {
      nodes.emplace_back([&, node] {
        for (int visit = 0; visit < kVisits; ++visit) {
          const std::string failed = trading_visit(folder, node);
          if (!failed.empty()) failures[node].push_back(failed);
        }
      });
    }
    for (std::thread& t : nodes) t.join();
  }
  EXPECT_TRUE(failures.empty());

  const std::string text = read_file(log);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::map<int, std::vector<std::string>> events;
  std::map<int, int> waits;  // the nodes take turns at the shared files: each wait ends
  for (const std::string& line : lines_of(text)) {
    const int node = line.find(" node 2 ") != std::string::npos ? 2 : 3;
    const std::string event = event_of(line, node, dog(node));
    if (event.rfind("waiting for ", 0) == 0) {
      EXPECT_EQ(waits[node]++, 0) << line;
    } else if (event.rfind("done waiting for ", 0) == 0) {
      EXPECT_EQ(waits[node]--, 1) << line;
    } else {
      events[node].push_back(event);
    }
  }
  for (int node : {2, 3}) {
    const std::string bbs = folder.host() + "bbs" + std::to_string(node) + "/";
    std::vector<std::string> expected;
    for (int visit = 0; visit < kVisits; ++visit) {
      expected.push_back("start: kram 1.01, drop file " + bbs +
                         "DOOR32.SYS, connection console, emulation ANSI, charset CP437");
      expected.push_back("trade: bought 1 agility point (kind 0) for 150 bones, bones after 4850");
      expected.push_back("trade: sold 1 agility point (kind 0) for 75 bones, bones after 4925");
      expected.push_back("end: the visit is over, exit code 0");
    }
    EXPECT_EQ(events[node], expected) << "node " << node;
    EXPECT_EQ(waits[node], 0) << "node " << node;
  }
}

TEST(SysopE2e, MissingPlayerInformationIsOneWarningWithPathAndReason) {
  DoorFolder folder;
  folder.write_config();
  const std::string log = folder.host() + "visits.log";
  set_up_logging_node(folder, 2, log);
  std::remove((folder.host() + "INFO.2").c_str());
  ProgramRun run(folder.options(2));
  VisitDriver visit(run);
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.expect(kNoBones));
  ASSERT_TRUE(visit.paw_key());
  EXPECT_EQ(run.wait_exit(), 0);  // the fallbacks of a file that cannot be read, as ever
  const std::string warning = "warning: cannot read the player information file " + folder.host() +
                              "INFO.2: No such file or directory; the visit goes on with "
                              "fallback values";
  // The file is read many times; the sysop hears of it once.
  EXPECT_EQ(run.error_output(), "kram: " + warning + "\n");
  const std::vector<std::string> lines = lines_of(read_file(log));
  ASSERT_EQ(lines.size(), 3u);
  // Before the kit starts the caller is not known yet. The warning came before LogFile was
  // read: it is in KRAM.LOG, where it was written, and again at the head of the named log.
  EXPECT_EQ(event_of(lines[0], 2, "-"), warning);
  const std::vector<std::string> first = lines_of(read_file(folder.door() + "KRAM.LOG"));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(event_of(first[0], 2, "-"), warning);
  EXPECT_EQ(event_of(lines[1], 2, dog(2)).substr(0, 12), "start: kram ");
  EXPECT_EQ(event_of(lines[2], 2, dog(2)), "end: the visit is over, exit code 0");
}

// When standard error is the caller's own stream, what the sysop should hear goes to the log
// alone, and the caller's bytes are exactly what they would be without it.
TEST(SysopE2e, StandardErrorSharedWithTheCallerStaysQuiet) {
  DoorFolder folder;
  folder.write_config();
  const std::string log = folder.host() + "visits.log";
  set_up_logging_node(folder, 2, log);
  std::remove((folder.host() + "bbs2/DOOR32.SYS").c_str());
  RunOptions options = folder.options(2);
  options.stderr_on_stdout = true;
  ProgramRun run(options);
  EXPECT_EQ(run.wait_exit(), 5);
  EXPECT_EQ(run.output(), kNoDoorInfo + "\r\n");
  const std::vector<std::string> lines = lines_of(read_file(log));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(event_of(lines[0], 2, "-"),
            "error: cannot find DOOR32.SYS, DOOR.SYS or DORINFO1.DEF in " + folder.host() +
                "bbs2/: No such file or directory");
  EXPECT_EQ(event_of(lines[1], 2, "-"), "end: the drop file cannot be read, exit code 5");
}

TEST(SysopE2e, LocalModeLogsThroughTheEnvironmentAndNamesAMissingStoreConfiguration) {
  DoorFolder folder;
  const std::string log = folder.host() + "local.log";
  RunOptions options = folder.options(0);
  options.environment = {"KRAM_LOG=" + log};
  {
    ProgramRun run(options);  // no KRAM.CFG yet
    EXPECT_EQ(run.wait_exit(), 1);
    const std::string error = "cannot read the store configuration " + folder.door() +
                              "KRAM.CFG: No such file or directory";
    EXPECT_EQ(run.error_output(), "kram: " + error + "\n");
    const std::vector<std::string> lines = lines_of(read_file(log));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(event_of(lines[0], 0, "-"), "error: " + error);
    EXPECT_EQ(event_of(lines[1], 0, "-"),
              "end: the store configuration cannot be read, exit code 1");
  }
  std::remove(log.c_str());
  folder.write_config();
  folder.write_info(0, {"3", "1", "1", "Rex", "Rex", "0", "0"});
  {
    ProgramRun run(options);
    VisitDriver visit(run);
    ASSERT_TRUE(visit.pass_title());
    ASSERT_TRUE(visit.paw_key());  // no bones
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_EQ(run.error_output(), "");
    const std::vector<std::string> lines = lines_of(read_file(log));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(event_of(lines[0], 0, "Rex"),
              "start: kram 1.01, drop file none (local mode), connection console, emulation "
              "ANSI, charset CP437");
    EXPECT_EQ(event_of(lines[1], 0, "Rex"), "end: the visit is over, exit code 0");
  }
}

// A door started with no standard input at all (a BBS or a script that closed it): /dev/null
// stands in for it, so no file the program opens later (the log, a second descriptor of its
// output) is taken for the caller's line, and the visit ends as a lost line.
TEST(SysopE2e, AVisitStartedWithStandardInputClosedStillWritesItsLog) {
  for (const int node : {0, 2}) {
    SCOPED_TRACE(node == 0 ? "local mode, KRAM_LOG" : "node 2, LogFile");
    DoorFolder folder;
    folder.write_config();
    const std::string log = folder.host() + "visits.log";
    RunOptions options = folder.options(node);
    if (node == 0) {
      folder.write_info(0, {"3", "1", "1", "Rex", "Rex", "0", "5000"});
      options.environment = {"KRAM_LOG=" + log};
    } else {
      set_up_logging_node(folder, node, log);
    }
    options.stdin_closed = true;
    ProgramRun run(options);
    EXPECT_EQ(run.wait_exit(), 2);  // no keys can come: the caller's line is lost
    const std::string caller = node == 0 ? "Rex" : dog(node);
    const std::vector<std::string> lines = lines_of(read_file(log));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(event_of(lines[0], node, caller).substr(0, 12), "start: kram ");
    EXPECT_EQ(event_of(lines[1], node, caller), "end: the caller's line was lost, exit code 2");
  }
}

TEST(SysopE2e, NoteNewsAndLedgerProblemsAreWarnedOncePerFile) {
  DoorFolder folder;
  folder.write_config("4", "1");
  const std::string log = folder.host() + "visits.log";
  set_up_logging_node(folder, 2, log);
  // No KNL.NWS (node 2 never creates it), a folder where the note file and the ledger belong.
  mkdir((folder.host() + "NOTE.3").c_str(), 0755);
  mkdir((folder.door() + "KRAM.DAT").c_str(), 0755);
  std::string errors;
  ASSERT_EQ(trading_visit(folder, 2, &errors), "");
  const std::string ledger = "warning: cannot hold the play ledger " + folder.door() +
                             "KRAM.DAT: Is a directory; the visit is not counted";
  const std::string news = "warning: cannot open the news file " + folder.host() +
                           "KNL.NWS: No such file or directory; the host game creates it (an "
                           "empty file will do); no news is posted";
  const std::string note = "warning: cannot open the note file " + folder.host() +
                           "NOTE.3: Is a directory; the trade is not reported to the host game";
  // A trade whose note is not written posts no news, so the news file is not tried yet.
  EXPECT_EQ(errors, "kram: " + ledger + "\nkram: " + note + "\n");
  // With the note file back, the trades reach the news file, which is missing.
  ASSERT_EQ(rmdir((folder.host() + "NOTE.3").c_str()), 0);
  errors.clear();
  ASSERT_EQ(trading_visit(folder, 2, &errors), "");
  EXPECT_EQ(errors, "kram: " + ledger + "\nkram: " + news + "\n");
  std::vector<std::string> warnings;
  for (const std::string& line : lines_of(read_file(log))) {
    const std::string event = event_of(line, 2, dog(2));
    if (event.rfind("warning: ", 0) == 0) warnings.push_back(event);
  }
  EXPECT_EQ(warnings, (std::vector<std::string>{ledger, note, ledger, news}));
}

// The host's files hold a purchase as soon as it is made; a visit that ends at the key wait
// after it must leave its trade in the log too.
TEST(SysopE2e, AVisitThatEndsAtTheKeyAfterAPurchaseLogsTheTrade) {
  struct Case {
    const char* how;
    bool hang_up;  // else SIGTERM
    int code;
    const char* end;
  } cases[] = {{"hang-up", true, 2, "end: the caller's line was lost, exit code 2"},
               {"SIGTERM", false, 6, "end: ended by the sysop or a signal, exit code 6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    DoorFolder folder;
    folder.write_config();
    write_file(folder.host() + "INFO.0", standard_info());
    const std::string log = folder.host() + "local.log";
    RunOptions options = folder.options(0);
    options.environment = {"KRAM_LOG=" + log};
    ProgramRun run(options);
    VisitDriver visit(run);
    ASSERT_TRUE(visit.pass_title()) << run.output();
    ASSERT_TRUE(visit.enter_shop()) << run.output();
    ASSERT_TRUE(visit.buy('A')) << run.output();
    ASSERT_TRUE(visit.expect("agility point!")) << run.output();
    ASSERT_TRUE(visit.expect("PAW A KEY!")) << run.output();
    if (c.hang_up) {
      run.close_input();
    } else {
      kill(run.pid(), SIGTERM);
    }
    EXPECT_EQ(run.wait_exit(), c.code);
    EXPECT_EQ(read_file(folder.host() + "NOTE.3").size(), 715u);
    std::vector<std::string> events;
    for (const std::string& line : lines_of(read_file(log))) {
      events.push_back(event_of(line, 0, "Rex"));
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], "trade: bought 1 agility point (kind 0) for 150 bones, bones after 4850");
    EXPECT_EQ(events[2], c.end);
  }
}

TEST(SysopE2e, ATradeWhoseNoteCannotBeOpenedSaysTheHostWasNotTold) {
  DoorFolder folder;
  folder.write_config();
  const std::string log = folder.host() + "visits.log";
  set_up_logging_node(folder, 2, log);
  write_file(folder.host() + "KNL.NWS", "");
  mkdir((folder.host() + "NOTE.3").c_str(), 0755);  // a folder in the note file's place
  ASSERT_EQ(trading_visit(folder, 2), "");
  const std::string not_told = "; the host was not told: cannot open the note file " +
                               folder.host() + "NOTE.3: Is a directory";
  std::vector<std::string> trades;
  for (const std::string& line : lines_of(read_file(log))) {
    const std::string event = event_of(line, 2, dog(2));
    if (event.rfind("trade: ", 0) == 0) trades.push_back(event);
  }
  EXPECT_EQ(trades,
            (std::vector<std::string>{
                "trade: bought 1 agility point (kind 0) for 150 bones, bones after 4850" + not_told,
                "trade: sold 1 agility point (kind 0) for 75 bones, bones after 4925" + not_told}));
  EXPECT_EQ(read_file(folder.host() + "KNL.NWS"), "");  // no news of a trade the host never heard
}

// A line 1 without its final '/' used to end like a missing drop file, with no word of why.
TEST(SysopE2e, StoreConfigurationLineOneWithoutItsSlashIsNamed) {
  DoorFolder folder;
  std::string host = folder.host();
  host.pop_back();
  write_file(folder.door() + "KRAM.CFG", host + "\r\n4\r\n1\r\n");
  ProgramRun run(folder.options(3));
  EXPECT_EQ(run.wait_exit(), 7);
  EXPECT_EQ(run.output(), kNoDoorInfo + "\r\n");
  EXPECT_EQ(run.error_output(),
            "kram: warning: line 1 of KRAM.CFG (" + host +
                ") does not end with '/': the host's files are looked for as " + host +
                "INFO.<node> and the like\n"
                "kram: warning: cannot read the player information file " +
                host +
                "INFO.3: No such file or directory; the visit goes on with fallback values\n"
                "kram: cannot read the door configuration " +
                host + "KNL3.CFG: No such file or directory\n");
}

TEST(SysopE2e, UnreadableStoreConfigurationIsNamedWithItsReason) {
  struct Case {
    const char* why;
    void (*make)(const std::string& path);
    std::string reason;
  } cases[] = {
      {"missing", [](const std::string&) {}, "No such file or directory"},
      {"a folder", [](const std::string& path) { mkdir(path.c_str(), 0755); }, "Is a directory"},
      {"empty", [](const std::string& path) { write_file(path, ""); }, "it holds nothing"},
  };
  for (const Case& c : cases) {
    for (int node : {0, 2}) {
      DoorFolder folder;
      c.make(folder.door() + "KRAM.CFG");
      ProgramRun run(folder.options(node));
      EXPECT_EQ(run.wait_exit(), 1) << c.why << node;
      EXPECT_EQ(run.error_output(), "kram: cannot read the store configuration " + folder.door() +
                                        "KRAM.CFG: " + c.reason + "\n")
          << c.why << node;
    }
  }
}

TEST(SysopE2e, ALogThatCannotBeOpenedIsAWarningAndTheVisitGoesOn) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "KNL.NWS", "");
  const std::string log = folder.host() + "logs";
  mkdir(log.c_str(), 0755);
  set_up_logging_node(folder, 2, log);
  std::string errors;
  EXPECT_EQ(trading_visit(folder, 2, &errors), "");
  EXPECT_EQ(errors, "kram: warning: cannot open the visit log " + log + ": Is a directory\n");
  EXPECT_EQ(read_file(folder.host() + "NOTE.3").size(), 2 * 715u) << "both trades reported";
}

// A sysop's own link to the log (into /var/log, say) is followed; one another user planted in
// a folder they may write is refused with a warning, and so is a log with other hard links:
// the target keeps its bytes and the visit goes on.
TEST(SysopE2e, TheLogIsReachedOnlyThroughALinkTheDoorsUserOwns) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user's needs root to make";
  constexpr uid_t kOtherUser = 65534;
  const struct {
    const char* why;
    bool hard;
    uid_t link_owner;
    std::string reason;  // empty: followed
  } cases[] = {
      {"the door's user's link", false, geteuid(), ""},
      {"another user's link", false, kOtherUser, "Is a symbolic link another user owns"},
      {"a hard link", true, 0, "has other hard links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    DoorFolder folder;
    folder.write_config();
    write_file(folder.host() + "KNL.NWS", "");
    TempDir elsewhere;
    const std::string target = elsewhere.file("visits.log");
    write_file(target, "an older line\n");
    const std::string log = folder.host() + "visits.log";
    if (c.hard) {
      ASSERT_EQ(link(target.c_str(), log.c_str()), 0);
    } else {
      ASSERT_EQ(symlink(target.c_str(), log.c_str()), 0);
      ASSERT_EQ(lchown(log.c_str(), c.link_owner, c.link_owner), 0);
    }
    set_up_logging_node(folder, 2, log);
    std::string errors;
    EXPECT_EQ(trading_visit(folder, 2, &errors), "");
    const std::vector<std::string> lines = lines_of(read_file(target));
    if (c.reason.empty()) {
      EXPECT_EQ(errors, "");
      ASSERT_EQ(lines.size(), 5u);
      EXPECT_EQ(event_of(lines.back(), 2, dog(2)), "end: the visit is over, exit code 0");
    } else {
      EXPECT_EQ(errors, "kram: warning: cannot open the visit log " + log + ": " + c.reason + "\n");
      EXPECT_EQ(lines, std::vector<std::string>{"an older line"});
    }
    EXPECT_EQ(read_file(folder.host() + "NOTE.3").size(), 2 * 715u) << "both trades reported";
  }
}

// Nodes running as different users of one group append to one log: whichever node makes it
// gives the group write access when the umask does.
TEST(SysopE2e, ALogTheDoorMakesIsGroupWritableUnderAGroupsUmask) {
  for (const mode_t mask : {mode_t{002}, mode_t{022}}) {
    DoorFolder folder;
    folder.write_config();
    write_file(folder.host() + "KNL.NWS", "");
    const std::string log = folder.host() + "visits.log";
    set_up_logging_node(folder, 2, log);
    const mode_t saved = umask(mask);  // the program inherits it
    const std::string failed = trading_visit(folder, 2);
    umask(saved);
    EXPECT_EQ(failed, "") << mask;
    struct stat st {};
    ASSERT_EQ(stat(log.c_str(), &st), 0) << mask;
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << mask;
  }
}

TEST(SysopE2e, ARefusedNameLineIsLoggedAsTheEndAndNoWarning) {
  DoorFolder folder;
  folder.write_config();
  folder.write_info(0, {"3", "1", "1", "Rex", "1", "0", "5000"});
  RunOptions options = folder.options(0);
  options.environment = {"KRAM_LOG=" + folder.door() + "local.log"};
  ProgramRun run(options);
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.error_output(), "");
  const std::vector<std::string> lines = lines_of(read_file(folder.door() + "local.log"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(event_of(lines[0], 0, "-"), "end: the name line of " + folder.host() +
                                            "INFO.0 is 1, which refuses the visit, exit code 0");
}

// Without BBSDir the drop file is looked for in the working folder: the message names it in
// full, as the sysop would find it from anywhere.
TEST(SysopE2e, TheWorkingFolderIsNamedInFull) {
  DoorFolder folder;
  folder.write_config();
  set_up_logging_node(folder, 2, "");
  write_file(folder.host() + "KNL2.CFG", "; no BBSDir\r\n");
  const std::string empty = folder.host() + "empty/";
  mkdir(empty.c_str(), 0755);
  RunOptions options = folder.options(2);
  options.working_dir = empty;
  ProgramRun run(options);
  EXPECT_EQ(run.wait_exit(), 5);
  EXPECT_EQ(run.error_output(), "kram: cannot find DOOR32.SYS, DOOR.SYS or DORINFO1.DEF in " +
                                    empty + ": No such file or directory\n");
}

// Without LogFile the log is KRAM.LOG beside the program; an empty LogFile turns it off, and
// no other file is written in its place.
TEST(SysopE2e, WithoutLogFileTheLogIsKramLogAndAnEmptyOneTurnsItOff) {
  for (bool off : {false, true}) {
    DoorFolder folder;
    folder.write_config();
    set_up_logging_node(folder, 2, "");
    write_file(folder.host() + "KNL2.CFG",
               "BBSDir " + folder.host() + "bbs2/\r\n" + (off ? "LogFile ; none\r\n" : ""));
    write_file(folder.host() + "KNL.NWS", "");
    std::size_t files_before = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.host())) {
      ++files_before;
    }
    EXPECT_EQ(trading_visit(folder, 2), "") << off;
    std::size_t files_after = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.host())) {
      ++files_after;
      EXPECT_EQ(e.path().filename().string().find(".log"), std::string::npos);
    }
    EXPECT_EQ(files_after, files_before + 1) << "only the note file is new";
    const std::string log = folder.door() + "KRAM.LOG";
    if (off) {
      EXPECT_FALSE(file_exists(log));
      continue;
    }
    const std::vector<std::string> lines = lines_of(read_file(log));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(event_of(lines[0], 2, dog(2)).substr(0, 12), "start: kram ");
    EXPECT_EQ(event_of(lines[1], 2, dog(2)).substr(0, 14), "trade: bought ");
    EXPECT_EQ(event_of(lines[2], 2, dog(2)).substr(0, 12), "trade: sold ");
    EXPECT_EQ(event_of(lines[3], 2, dog(2)), "end: the visit is over, exit code 0");
  }
}

// The usage text, byte for byte as the program has always printed it without arguments.
const std::string kUsage =
    "\r\n\rMake sure that the command line is as follows:\r\n\r\r\n\r\r\n"
    "        KRAM.EXE /N:n\r\n\r\r\n\r\r\n"
    "Where \"n\" is the node number. \r\n\rCheck KRAM.DOC for more help.\r\n\r\r\n"
    "\r\n\r\r\n\rTry running DEVAVED.EXE for easy installation!\r\n";

TEST(SysopE2e, HelpVersionAndUnknownOptionsPrintAndTouchNothing) {
  DoorFolder folder;  // no KRAM.CFG at all: none ends with its code 1
  struct Case {
    std::vector<std::string> arguments;
    std::string output_start;  // the whole output when errors is not empty
    std::string errors;
  } cases[] = {
      {{"--help"}, "kram 1.01: Scruffy's trading post", ""},
      {{"-h"}, "kram 1.01: Scruffy's trading post", ""},
      {{"/?"}, "kram 1.01: Scruffy's trading post", ""},
      {{"--version"}, "kram 1.01\r\n", ""},
      {{"-V"},
       kUsage,
       "kram: unknown option -V: the door is started as kram /N:<node> (kram "
       "--help tells more)\n"},
      {{"/N:2", "--bogus"},
       kUsage,
       "kram: unknown option --bogus: the door is started as "
       "kram /N:<node> (kram --help tells more)\n"},
  };
  for (const Case& c : cases) {
    RunOptions options = folder.options(0);
    options.arguments = c.arguments;
    options.environment = {"KRAM_LOG=" + folder.host() + "x.log"};
    ProgramRun run(options);
    EXPECT_EQ(run.wait_exit(), 0) << c.arguments[0];
    const std::string& out = run.output();
    if (c.errors.empty()) {
      EXPECT_EQ(out.rfind(c.output_start, 0), 0u) << c.arguments[0] << out;
    } else {
      EXPECT_EQ(out, c.output_start) << c.arguments[0];
    }
    EXPECT_EQ(run.error_output(), c.errors) << c.arguments[0];
    EXPECT_TRUE(std::filesystem::is_empty(folder.host())) << c.arguments[0];
    EXPECT_FALSE(file_exists(folder.door() + "KRAM.LOG")) << c.arguments[0];
  }
}

// The help is the program's own: how to call it, its files, where to look when something is
// wrong and where the guide is; nothing of the old module's documents that do not ship.
TEST(SysopE2e, HelpNamesTheCallsTheFilesTheLogAndTheGuide) {
  DoorFolder folder;
  RunOptions options = folder.options(0);
  options.arguments = {"--help"};
  ProgramRun run(options);
  EXPECT_EQ(run.wait_exit(), 0);
  const std::string& out = run.output();
  for (const char* wanted :
       {"kram /N:<node>", "kram --check /N:<node>", "KRAM.CFG", "KRAM.DAT", "KRAM.LOG",
        "KNL<node>.CFG", "INFO.<node>", "man kram", "share/doc/kram/", "Look in KRAM.LOG"}) {
    EXPECT_NE(out.find(wanted), std::string::npos) << wanted;
  }
  for (const char* gone : {"KRAM.DOC", "DEVAVED.EXE"}) {
    EXPECT_EQ(out.find(gone), std::string::npos) << gone;
  }
  // Every line short of 80 columns (a terminal wraps at the last one), each ended as the
  // console's lines are.
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(end - at, 80u) << out.substr(at, end - at);
    at = end + 2;
  }
}

}  // namespace
}  // namespace kram::test
