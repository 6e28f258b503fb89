// A sysop's usual set-up mistakes, under a board that starts the door as the Linux BBS
// packages do: in stdio mode, with standard input, output and error all the caller's
// pseudo-terminal, and in socket mode, with the caller on an inherited socket and standard
// output and error /dev/null. Standard error reaches nobody in either, so the cause must be
// in KRAM.LOG, and an error that ends the visit in the system log as well; kram --check must
// name it with its fix, and say a sound set-up is sound. The door runs as a user without
// root's rights, as a board runs its doors.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/caller_line.h"
#include "support/other_user.h"
#include "support/program_run.h"
#include "support/system_log_reader.h"
#include "support/temp_dir.h"
#include "support/visit_script.h"

namespace kram::test {
namespace {
using namespace std::chrono_literals;

// The user a board runs doors as, not root.
constexpr int kDoorUser = kOtherUser;

std::string door_user_name() {
  const passwd* entry = getpwuid(kDoorUser);
  return entry ? entry->pw_name : "uid " + std::to_string(kDoorUser);
}

enum class Board { Stdio, Socket };

// A sound node 2: door folder, host folder and the BBS's drop-file folder, owned by the door's
// user, as a sysop sets them up.
class NodeSetUp {
 public:
  explicit NodeSetUp(Board board) : board_(board) {
    root_ = std::filesystem::path(folder_.door()).parent_path().parent_path().string() + "/";
    folder_.write_config();
    write_file(host() + "INFO.2", standard_info());
    write_file(host() + "KNL.NWS", "");
    write_drop_folder("bbs2", 2);
    write_file(host() + "KNL2.CFG", "BBSDir " + host() + "bbs2/\r\nInactivityTimeout 120\r\n");
  }

  const std::string& door() const { return folder_.door(); }
  const std::string& host() const { return folder_.host(); }
  const std::string& root() const { return root_; }
  Board board() const { return board_; }

  // A folder of drop files whose DOOR32.SYS names this node.
  void write_drop_folder(const std::string& name, int node) {
    const std::string bbs = host() + name + "/";
    std::filesystem::create_directories(bbs);
    // Stdio mode: a handle of -1, the caller on standard input and output.
    const int handle = board_ == Board::Socket ? caller_.door_fd() : -1;
    write_file(bbs + "DOOR32.SYS", "2\r\n" + std::to_string(handle) +
                                       "\r\n38400\r\nTest BBS\r\n1\r\nRex Real\r\nRex\r\n100\r\n"
                                       "30\r\n1\r\n" +
                                       std::to_string(node) + "\r\n");
  }

  // Everything the door's user may read, and write where a sysop lets it.
  void hand_over(bool door_folder_writable = true) {
    chmod(root_.c_str(), 0755);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host())) {
      ASSERT_EQ(lchown(entry.path().c_str(), kDoorUser, kDoorUser), 0) << entry.path();
    }
    ASSERT_EQ(chown(host().c_str(), kDoorUser, kDoorUser), 0);
    if (door_folder_writable) {
      ASSERT_EQ(chown(door().c_str(), kDoorUser, kDoorUser), 0);
    }
  }

  RunOptions options(std::vector<std::string> arguments, const SystemLogReader* log) {
    RunOptions o = folder_.options(2);
    o.arguments = std::move(arguments);
    o.working_dir = door();
    o.user_id = kDoorUser;
    if (log) o.system_log = log->path();
    if (board_ == Board::Stdio) {
      o.on_terminal = true;
    } else {
      o.stdin_pipe = false;
      o.output_to_null = true;
      o.line_fd = caller_.door_fd();
    }
    return o;
  }

  // kram --check on the command line the board runs, as the door's user, at a shell.
  RunOptions check_options(const std::vector<std::string>& arguments) const {
    RunOptions o = folder_.options(2);
    o.arguments = arguments;
    o.arguments.insert(o.arguments.begin(), "--check");
    o.working_dir = door();
    o.user_id = kDoorUser;
    o.stdin_pipe = false;
    return o;
  }

  CallerEnd& caller() { return caller_; }

 private:
  Board board_;
  DoorFolder folder_;
  CallerEnd caller_;
  std::string root_;
};

// The caller's side of the line, whichever the board gives.
bool caller_sees(NodeSetUp& node, ProgramRun& run, std::string_view text,
                 std::chrono::milliseconds timeout = 10s) {
  return node.board() == Board::Stdio ? run.expect(text, timeout)
                                      : node.caller().expect(text, timeout);
}
void caller_types(NodeSetUp& node, ProgramRun& run, std::string_view keys) {
  if (node.board() == Board::Stdio) {
    run.send(keys);
  } else {
    node.caller().send(keys);
  }
}

std::string kram_log(const NodeSetUp& node) {
  return read_file(node.door() + "KRAM.LOG");
}

bool holds(const std::vector<std::string>& texts, const std::string& wanted) {
  for (const std::string& text : texts) {
    if (text.find(wanted) != std::string::npos) return true;
  }
  return false;
}

struct Fault {
  const char* name;
  std::function<void(NodeSetUp&)> make;
  std::vector<std::string> arguments;
  std::optional<int> exit_code;  // nothing: the visit goes on, and is ended by a hang-up
  std::function<std::string(const NodeSetUp&)> cause;         // in KRAM.LOG and kram --check alike
  std::function<std::string(const NodeSetUp&)> ending_error;  // in the system log too
};

std::vector<Fault> faults() {
  const std::string local_mode = "the visit runs in local mode, node 0, on the caller's line";
  return {
      {"missing KNL2.CFG",
       [](NodeSetUp& n) { std::filesystem::remove(n.host() + "KNL2.CFG"); },
       {"/N:2"},
       7,
       [](const NodeSetUp& n) { return n.host() + "KNL2.CFG: No such file or directory"; },
       [](const NodeSetUp& n) {
         return "error: cannot read the door configuration " + n.host() +
                "KNL2.CFG: No such file or directory";
       }},
      {"wrong host folder",
       [](NodeSetUp& n) {
         write_file(n.door() + "KRAM.CFG", n.root() + "kennelia/\r\n4\r\n1\r\n");
       },
       {"/N:2"},
       7,
       [](const NodeSetUp& n) {
         return "line 1 of " + n.door() + "KRAM.CFG names the host folder " + n.root() +
                "kennelia/, which does not exist";
       },
       [](const NodeSetUp& n) {
         return "error: cannot read the door configuration " + n.root() + "kennelia/KNL2.CFG";
       }},
      {"missing KRAM.CFG",
       [](NodeSetUp& n) { std::filesystem::remove(n.door() + "KRAM.CFG"); },
       {"/N:2"},
       1,
       [](const NodeSetUp& n) { return n.door() + "KRAM.CFG: No such file or directory"; },
       [](const NodeSetUp& n) {
         return "error: cannot read the store configuration " + n.door() +
                "KRAM.CFG: No such file or directory";
       }},
      {"KRAM.CFG with a byte-order mark",
       [](NodeSetUp& n) {
         write_file(n.door() + "KRAM.CFG", "\xEF\xBB\xBF" + n.host() + "\r\n4\r\n1\r\n");
       },
       {"/N:2"},
       7,
       [](const NodeSetUp& n) {
         return "line 1 of " + n.door() + "KRAM.CFG begins with a UTF-8 byte-order mark";
       },
       [](const NodeSetUp&) { return std::string("error: cannot read the door configuration"); }},
      {"node argument without its number",
       [](NodeSetUp&) {},
       {"/N:"},
       std::nullopt,
       [local_mode](const NodeSetUp&) {
         return "the node argument \"/N:\" holds no node number (write it as /N:3): " + local_mode;
       },
       nullptr},
      {"KNL2.CFG copied from node 1",
       [](NodeSetUp& n) {
         n.write_drop_folder("bbs1", 1);
         write_file(n.host() + "KNL2.CFG", "BBSDir " + n.host() + "bbs1/\r\n");
       },
       {"/N:2"},
       std::nullopt,
       [](const NodeSetUp& n) {
         return "the drop file " + n.host() +
                "bbs1/DOOR32.SYS is for node 1, but this visit runs on node 2";
       },
       nullptr},
      {"mistyped keyword",
       [](NodeSetUp& n) {
         write_file(n.host() + "KNL2.CFG", "BBSDirectory " + n.host() + "bbs2/\r\n");
       },
       {"/N:2"},
       5,
       [](const NodeSetUp&) {
         return std::string("BBSDirectory is not a keyword the door knows (did you mean BBSDir?)");
       },
       [](const NodeSetUp& n) {
         return "error: cannot find DOOR32.SYS, DOOR.SYS or DORINFO1.DEF in " + n.door();
       }},
  };
}

class SetUpFaults : public testing::TestWithParam<Board> {};

TEST_P(SetUpFaults, EachCauseIsInTheLogAndTheSystemLogAndTheCheckNamesIt) {
  const bool system_log = SystemLogReader::supported();
  for (const Fault& fault : faults()) {
    NodeSetUp node(GetParam());
    fault.make(node);
    node.hand_over();
    std::optional<SystemLogReader> log;
    if (system_log) log.emplace();
    {
      ProgramRun run(node.options(fault.arguments, log ? &*log : nullptr));
      node.caller().release_door_copy();
      std::optional<int> code = run.wait_exit(fault.exit_code ? 20s : 3s);
      if (!fault.exit_code) {
        // A visit that went on: the caller hangs up. (A local visit in socket mode has only
        // the board's /dev/null for its line, and ends at once as a lost line.)
        if (!code) {
          node.caller().hang_up();
          kill(run.pid(), SIGHUP);
          code = run.wait_exit(10s);
        }
        EXPECT_EQ(code, kCarrierLost) << fault.name;
      } else {
        EXPECT_EQ(code, fault.exit_code) << fault.name;
      }
      // The caller's screen shows nothing of the sysop's messages.
      EXPECT_EQ(run.output().find("kram:"), std::string::npos) << fault.name;
      EXPECT_EQ(node.caller().received().find("kram:"), std::string::npos) << fault.name;
    }
    const std::string cause = fault.cause(node);
    EXPECT_NE(kram_log(node).find(cause), std::string::npos)
        << fault.name << ": " << cause << "\nnot in KRAM.LOG:\n"
        << kram_log(node);
    if (log && fault.ending_error) {
      const std::vector<std::string> texts = log->texts();
      EXPECT_TRUE(holds(texts, "node " + std::to_string(fault.arguments[0] == "/N:2" ? 2 : 0) +
                                   " [-] " + fault.ending_error(node)))
          << fault.name << ": " << fault.ending_error(node) << " not in the system log";
    }

    // The check, as the door's user, from the command line the board runs.
    ProgramRun checked(node.check_options(fault.arguments));
    EXPECT_EQ(checked.wait_exit(30s), 1) << fault.name << "\n" << checked.output();
    EXPECT_NE(checked.output().find(cause), std::string::npos)
        << fault.name << ": " << cause << "\nnot in:\n"
        << checked.output();
  }
}

TEST_P(SetUpFaults, ASoundSetUpChecksOkAndRuns) {
  NodeSetUp node(GetParam());
  node.hand_over();
  ProgramRun checked(node.check_options({"/N:2"}));
  EXPECT_EQ(checked.wait_exit(30s), 0) << checked.output();
  std::istringstream lines(checked.output());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "kram 1.01 --check: node 2, as user " + door_user_name() + ", door folder " +
                      node.door());
  int steps = 0;
  while (std::getline(lines, line)) {
    if (line == "every step is ok: a visit on node 2 would run") break;
    ++steps;
    const std::size_t ok = line.find(": ok");
    EXPECT_TRUE(ok != std::string::npos && (ok + 4 == line.size() || line[ok + 4] == ' ')) << line;
  }
  EXPECT_GE(steps, 15);
  EXPECT_FALSE(std::getline(lines, line)) << "after the last step: " << line;

  // The check changed nothing, and the visit it vouched for runs.
  EXPECT_FALSE(file_exists(node.door() + "KRAM.DAT"));
  EXPECT_FALSE(file_exists(node.door() + "KRAM.LOG"));
  ProgramRun run(node.options({"/N:2"}, nullptr));
  node.caller().release_door_copy();
  ASSERT_TRUE(caller_sees(node, run, "PAW A KEY!"));
  caller_types(node, run, " ");
  ASSERT_TRUE(caller_sees(node, run, kStreet));
  caller_types(node, run, "R");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_TRUE(file_exists(node.door() + "KRAM.DAT"));
  EXPECT_NE(kram_log(node).find("end: the visit is over, exit code 0"), std::string::npos);
}

// A fresh install owned by another user: KRAM.DAT cannot be made. The door says so at once,
// naming the folder and the user, and the caller's key at the title is answered without the
// wait a held file would get.
TEST_P(SetUpFaults, AReadOnlyDoorFolderIsNamedAtOnce) {
  for (bool log_there : {true, false}) {
    NodeSetUp node(GetParam());
    if (log_there) {
      // The sysop made the log writable, as the README says to for such a folder.
      write_file(node.door() + "KRAM.LOG", "");
      ASSERT_EQ(chown((node.door() + "KRAM.LOG").c_str(), kDoorUser, kDoorUser), 0);
    }
    node.hand_over(false);
    std::optional<SystemLogReader> log;
    if (SystemLogReader::supported()) log.emplace();
    const std::string refused =
        "the door folder " + node.door() + " is not writable by " + door_user_name();
    const std::string warning = "warning: cannot create the play ledger " + node.door() +
                                "KRAM.DAT: " + refused + "; the visit is not counted";
    {
      ProgramRun run(node.options({"/N:2"}, log ? &*log : nullptr));
      node.caller().release_door_copy();
      ASSERT_TRUE(caller_sees(node, run, "PAW A KEY!")) << log_there;
      caller_types(node, run, " ");
      const auto pressed = std::chrono::steady_clock::now();
      // Bounded well below the 20 s a held file is waited for.
      ASSERT_TRUE(caller_sees(node, run, kStreet, 3s)) << log_there;
      EXPECT_LT(std::chrono::steady_clock::now() - pressed, 3s);
      caller_types(node, run, "R");
      EXPECT_EQ(run.wait_exit(), 0) << log_there;
    }
    EXPECT_FALSE(file_exists(node.door() + "KRAM.DAT"));
    if (log_there) {
      EXPECT_NE(kram_log(node).find(warning), std::string::npos) << kram_log(node);
    } else if (log) {
      // No log can be made there either: the system log takes its lines.
      const std::vector<std::string> texts = log->texts();
      EXPECT_TRUE(holds(texts, "warning: cannot open the visit log " + node.door() +
                                   "KRAM.LOG: the folder " + node.door() + " is not writable by " +
                                   door_user_name()));
      EXPECT_TRUE(holds(texts, warning));
      EXPECT_TRUE(holds(texts, "end: the visit is over, exit code 0"));
    }
    ProgramRun checked(node.check_options({"/N:2"}));
    EXPECT_EQ(checked.wait_exit(30s), 1);
    EXPECT_NE(checked.output().find("KRAM.DAT " + node.door() + "KRAM.DAT: " + refused),
              std::string::npos)
        << checked.output();
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, SetUpFaults, testing::Values(Board::Stdio, Board::Socket),
                         [](const testing::TestParamInfo<Board>& info) {
                           return info.param == Board::Stdio ? "StdioMode" : "SocketMode";
                         });

}  // namespace
}  // namespace kram::test
