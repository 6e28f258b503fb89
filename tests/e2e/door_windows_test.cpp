// The Windows program as a Windows BBS runs it: a caller on a loopback TCP connection whose
// socket kram.exe inherits through DOOR32.SYS, two nodes trading against one host folder at
// once, a file that another program holds with a share mode that shares nothing, and files
// the door writes that other hard links lead to.
#include <windows.h>
#include <winsock2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/expected_report.h"
#include "support/expect_text.h"
#include "support/loopback_windows.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/visit_driver.h"
#include "support/visit_script.h"

namespace kram::test {
namespace {
using namespace std::chrono_literals;

// The BBS's side of a telnet call: the door inherits the loopback connection's server end, and
// the test reads and writes the client end as the caller's terminal.
class TelnetCall {
 public:
  int door_handle() const { return static_cast<int>(loopback_.door()); }
  // Once the door runs it has its own inherited handle; the BBS keeps none in this test.
  void release_door_handle() { loopback_.close_door(); }
  void send(std::string_view bytes) {
    EXPECT_EQ(::send(loopback_.caller(), bytes.data(), static_cast<int>(bytes.size()), 0),
              static_cast<int>(bytes.size()));
  }
  bool expect(std::string_view text, std::chrono::milliseconds timeout = 20s) {
    return expect_text(got_, matched_, text, timeout,
                       [this](int left_ms) { return read_more(left_ms); });
  }
  bool read_more(int timeout_ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(loopback_.caller(), &readable);
    timeval wait{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0) return true;
    char buffer[4096];
    const int n = recv(loopback_.caller(), buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    got_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  const std::string& received() const { return got_; }

 private:
  LoopbackCall loopback_;
  std::string got_;
  std::size_t matched_ = 0;
};

// Whether a child process can use a socket it inherits: wine 8 hands the handle down but its
// WinSock refuses it (WSAENOTSOCK), where Windows takes it. The test program asks a copy of
// itself, which answers from a static initializer before any test runs.
constexpr char kProbeVariable[] = "KRAM_INHERITED_SOCKET_PROBE";

const bool kAnsweredProbe = [] {
  char value[32];
  if (GetEnvironmentVariableA(kProbeVariable, value, sizeof value) == 0) return false;
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  int type = 0;
  int length = sizeof type;
  const auto s = static_cast<SOCKET>(std::strtoull(value, nullptr, 10));
  const bool usable =
      getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) == 0;
  ExitProcess(usable ? 0 : 1);
}();

bool children_can_use_inherited_sockets(int handle) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  RunOptions probe;
  probe.program = self;
  probe.line_fd = handle;
  probe.environment = {std::string(kProbeVariable) + "=" + std::to_string(handle)};
  ProgramRun run(probe);
  return run.wait_exit(20s) == 0;
}

std::string door32(int type, int handle, int emulation, const std::string& name) {
  return std::to_string(type) + "\r\n" + std::to_string(handle) + "\r\n38400\r\nTest BBS\r\n1\r\n" +
         name + "\r\n" + name + "\r\n100\r\n30\r\n" + std::to_string(emulation) + "\r\n2\r\n";
}

// A node's door configuration and drop file in a BBS folder of its own, and the player's file
// (whose note file is NOTE.3 for every node).
void set_up_node(const DoorFolder& folder, int node, const std::string& drop,
                 const std::string& name) {
  const std::string bbs = folder.host() + "node" + std::to_string(node);
  ASSERT_TRUE(CreateDirectoryA(bbs.c_str(), nullptr));
  write_file(bbs + "\\DOOR32.SYS", drop);
  write_file(folder.host() + "KNL" + std::to_string(node) + ".CFG",
             "; node " + std::to_string(node) + "\r\nBBSDir " + bbs + "\\\r\n");
  write_file(folder.host() + "INFO." + std::to_string(node), standard_info(name));
}

std::string purchase_record(const std::string& name, bool first_of_visit = true) {
  return expected_note_record("`a1", "`G-150", first_of_visit ? kExpectedFirstHeading : "``",
                              expected_agility_message(name, "`$ bought") + "!  `n");
}
std::string sale_record(const std::string& name) {
  return expected_note_record("`a-1", "`G-75", "``",
                              expected_agility_message(name, "`0 sold") + "!  `n");
}

TEST(WindowsE2e, TelnetVisitOnTheInheritedSocketReachesNoteAndNews) {
  DoorFolder folder;
  folder.write_config("4", "1");
  write_file(folder.host() + "KNL.NWS", "");
  TelnetCall call;
  if (!children_can_use_inherited_sockets(call.door_handle())) {
    GTEST_SKIP() << "this system (wine) gives a child process no use of an inherited socket";
  }
  set_up_node(folder, 2, door32(2, call.door_handle(), 0, "Rex"), "Rex");
  RunOptions options = folder.options(2);
  options.line_fd = call.door_handle();
  ProgramRun run(options);
  call.release_door_handle();

  // An ASCII drop file: the terminal is asked for ANSI, and answers inside negotiation that
  // must count as nothing.
  ASSERT_TRUE(call.expect(kAnsiProbe)) << call.received() << "\nstdout: " << run.output();
  call.send("\xff\xfd\x01\x1b[24;80R\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0");
  ASSERT_TRUE(call.expect(kRipProbe));
  ASSERT_TRUE(call.expect(kTitle));
  VisitDriver visit(call, {}, 20s);
  ASSERT_TRUE(visit.trade_visit());
  EXPECT_EQ(run.wait_exit(), 0);
  // The ANSI answer counts: the screens come in colour.
  EXPECT_NE(call.received().find("\x1b[0;1;34m"), std::string::npos);
  // Nothing of the caller's screens went to standard output.
  EXPECT_EQ(run.output(), "");
  EXPECT_EQ(read_file(folder.host() + "NOTE.3"), purchase_record("Rex") + sale_record("Rex"));
  EXPECT_EQ(read_file(folder.host() + "KNL.NWS"),
            expected_news_item(expected_agility_message("Rex", "`$ bought")) +
                expected_news_item(expected_agility_message("Rex", "`0 sold")));
}

TEST(WindowsE2e, HandleInDoor32ThatIsNoSocketMeansStandardInputOutput) {
  DoorFolder folder;
  folder.write_config();
  // A file handle's value, inherited and open, but no socket.
  const std::string other = folder.host() + "other";
  write_file(other, "x");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE file = CreateFileA(other.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const int handle = static_cast<int>(reinterpret_cast<intptr_t>(file));
  set_up_node(folder, 2, door32(2, handle, 0, "Rex"), "Rex");
  ProgramRun run(folder.options(2));
  ASSERT_TRUE(run.expect(kAnsiProbe, 20s)) << run.output();
  run.send("\x1b[1;1R");
  ASSERT_TRUE(run.expect(kTitle, 20s));
  run.close_input();
  EXPECT_EQ(run.wait_exit(), 2);
  CloseHandle(file);
}

struct NodeRun {
  int node;
  std::string name;
  std::vector<std::optional<int>> exit_codes;
  std::string failure;
};

void run_visits(const DoorFolder& folder, NodeRun& node, int visits) {
  for (int visit = 0; visit < visits; ++visit) {
    ProgramRun run(folder.options(node.node));
    VisitDriver caller(run, {}, 60s);
    if (const testing::AssertionResult done = caller.trade_visit(); !done) {
      node.failure = "node " + std::to_string(node.node) + " " + done.message();
      return;
    }
    node.exit_codes.push_back(run.wait_exit(60s));
  }
}

TEST(WindowsE2e, TwoNodesTradeAtOnceWithWholeRecordsAndExactCounts) {
  constexpr int kVisits = 3;
  DoorFolder folder;
  folder.write_config("4", "1");
  write_file(folder.host() + "KNL.NWS", "");
  std::vector<NodeRun> nodes = {{2, "Rex Two", {}, {}}, {3, "Pip Three", {}, {}}};
  for (const NodeRun& n : nodes) set_up_node(folder, n.node, door32(0, 0, 1, n.name), n.name);
  {
    std::vector<std::thread> threads;
    for (NodeRun& n : nodes)
      threads.emplace_back(run_visits, std::cref(folder), std::ref(n), kVisits);
    for (std::thread& t : threads) t.join();
  }
  std::map<std::string, std::string> known;  // record -> "<name> bought" or "<name> sold"
  std::map<std::string, std::string> known_news;
  for (const NodeRun& n : nodes) {
    EXPECT_EQ(n.failure, "");
    EXPECT_EQ(n.exit_codes, std::vector<std::optional<int>>(kVisits, 0)) << n.name;
    known[purchase_record(n.name)] = n.name + " bought";
    known[sale_record(n.name)] = n.name + " sold";
    known_news[expected_news_item(expected_agility_message(n.name, "`$ bought"))] =
        n.name + " bought";
    known_news[expected_news_item(expected_agility_message(n.name, "`0 sold"))] = n.name + " sold";
  }

  // Both players' notes share NOTE.3: only whole records, each visit's purchase before its sale.
  const std::string notes = read_file(folder.host() + "NOTE.3");
  ASSERT_EQ(notes.size(), nodes.size() * kVisits * 2 * 715);
  std::map<std::string, std::vector<std::string>> trades;
  for (std::size_t at = 0; at < notes.size(); at += 715) {
    const auto found = known.find(notes.substr(at, 715));
    ASSERT_NE(found, known.end()) << "no whole record at " << at;
    trades[found->second.substr(0, found->second.rfind(' '))].push_back(
        found->second.substr(found->second.rfind(' ') + 1));
  }
  // News: whole two-line items only, as many as trades.
  const std::string news = read_file(folder.host() + "KNL.NWS");
  std::map<std::string, int> posted;
  for (std::size_t at = 0; at < news.size();) {
    const std::size_t first_end = news.find("\r\n", at);
    const std::size_t second_end =
        first_end == std::string::npos ? first_end : news.find("\r\n", first_end + 2);
    ASSERT_NE(second_end, std::string::npos) << "a news item torn at " << at;
    const auto found = known_news.find(news.substr(at, second_end + 2 - at));
    ASSERT_NE(found, known_news.end()) << "not a whole news item at " << at;
    ++posted[found->second];
    at = second_end + 2;
  }
  std::vector<std::string> visit_order;
  for (int v = 0; v < kVisits; ++v) visit_order.insert(visit_order.end(), {"bought", "sold"});
  for (const NodeRun& n : nodes) {
    EXPECT_EQ(trades[n.name], visit_order) << n.name;
    EXPECT_EQ(posted[n.name + " bought"], kVisits) << n.name;
    EXPECT_EQ(posted[n.name + " sold"], kVisits) << n.name;
  }

  // The ledger counts each player's visits exactly, one record each.
  const std::string ledger = read_file(folder.door() + "KRAM.DAT");
  ASSERT_EQ(ledger.size(), 41u * nodes.size());
  std::set<std::string> counted;
  for (std::size_t r = 0; r < ledger.size(); r += 41) {
    const std::string name = ledger.substr(r, 37).c_str();
    EXPECT_EQ(static_cast<unsigned char>(ledger[r + 39]) | ledger[r + 40] << 8, kVisits) << name;
    counted.insert(name);
  }
  EXPECT_EQ(counted, (std::set<std::string>{"Rex Two", "Pip Three"}));
}

TEST(WindowsE2e, FileHeldByAnotherProgramDelaysNodeTwoAndTheVisitGoesOn) {
  DoorFolder folder;
  folder.write_config("4", "1");
  write_file(folder.host() + "KNL.NWS", "");
  set_up_node(folder, 2, door32(0, 0, 1, "Rex"), "Rex");
  // Another program holds the player's note file as the host game does: sharing nothing.
  const std::string note = folder.host() + "NOTE.3";
  HANDLE held = CreateFileA(note.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  ProgramRun run(folder.options(2));
  VisitDriver visit(run, {}, 30s);
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.enter_shop());
  ASSERT_TRUE(visit.buy('A'));
  // The purchase waits for the note file: no confirmation while it is held.
  EXPECT_FALSE(visit.expect("bought", 2500ms));
  CloseHandle(held);
  ASSERT_TRUE(visit.expect("bought", 20s));
  ASSERT_TRUE(visit.paw_key());
  ASSERT_TRUE(visit.sell('A'));
  ASSERT_TRUE(visit.paw_key());
  ASSERT_TRUE(visit.leave_shop());
  EXPECT_EQ(run.wait_exit(30s), 0);
  EXPECT_EQ(read_file(note), purchase_record("Rex") + sale_record("Rex"));
}

// Whoever may write in a folder can link one of the door's names to another file: the ledger,
// the note file, the news and the log are left alone when other hard links lead to them, and
// the visit goes on as with files that cannot be opened.
TEST(WindowsE2e, FilesWithOtherHardLinksAreNeverWritten) {
  const struct {
    std::vector<std::string> linked;  // in the door folder (KRAM.DAT) or the host's
    bool warned;                      // the log is a file of its own, and tells of each
  } cases[] = {
      // News is posted only after its note: the news file is tried with the note file whole.
      {{"KRAM.DAT", "KNL.NWS"}, true},
      {{"NOTE.3", "visits.log"}, false},
  };
  for (const auto& c : cases) {
    DoorFolder folder;
    folder.write_config("4", "1");
    write_file(folder.host() + "KNL.NWS", "");
    set_up_node(folder, 2, door32(0, 0, 1, "Rex"), "Rex");
    const std::string log = folder.host() + "visits.log";
    write_file(folder.host() + "KNL2.CFG",
               read_file(folder.host() + "KNL2.CFG") + "LogFile " + log + "\r\n");
    TempDir elsewhere;
    const std::string content(41 * 3, 'p');
    std::vector<std::string> paths;
    for (const std::string& name : c.linked) {
      const std::string path = (name == "KRAM.DAT" ? folder.door() : folder.host()) + name;
      const std::string victim = elsewhere.file("precious." + name);
      std::remove(path.c_str());
      write_file(victim, content);
      ASSERT_TRUE(CreateHardLinkA(path.c_str(), victim.c_str(), nullptr)) << path;
      paths.push_back(path);
    }
    ProgramRun run(folder.options(2));
    VisitDriver visit(run, {}, 30s);
    ASSERT_TRUE(visit.trade_visit());
    EXPECT_EQ(run.wait_exit(30s), 0);
    for (const std::string& name : c.linked) {
      EXPECT_EQ(read_file(elsewhere.file("precious." + name)), content) << name;
    }
    if (c.warned) {
      const std::string logged = read_file(log);
      for (const std::string& path : paths) {
        EXPECT_NE(logged.find(path + ": has other hard links"), std::string::npos) << path << "\n"
                                                                                   << logged;
      }
    }
  }
}

}  // namespace
}  // namespace kram::test
