// Ninety-nine nodes at once (1 to 99, every node the node text allows beside the local
// console, 0), each running kram for visit after visit, each visit with a purchase and a sale,
// against one shared host folder. Afterwards every note record must be whole and in its
// place, the news must hold every item's two lines unbroken and in pairs, the ledger must
// count every player's visits, and every process must have ended by itself with code 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/expected_report.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/visit_driver.h"

namespace kram::test {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstNode = 1;
constexpr int kLastNode = 99;
constexpr int kNodeCount = kLastNode - kFirstNode + 1;
constexpr int kVisitsPerNode = 3;  // KRAM.CFG allows 4 a day
// About three nodes share each note file, so the note lock is fought over.
constexpr int kNoteFiles = 33;
int note_number(int node) {
  return node % kNoteFiles + 1;
}

std::string player(int node) {
  return "Soak Dog " + std::to_string(node / 10) + std::to_string(node % 10);
}

std::string info_for(int node) {
  std::string info = standard_info(player(node), "5000", "1");
  info.replace(0, info.find("\r\n"), std::to_string(note_number(node)));
  return info;
}

// A DOOR32.SYS for a caller at the local console: the caller's line is standard input and
// output, which the test drives.
std::string local_door32(int node) {
  std::string out;
  for (const std::string& line :
       {std::string("0"), std::string("0"), std::string("38400"), std::string("Soak BBS"),
        std::string("1"), player(node), player(node), std::string("100"), std::string("60"),
        std::string("1"), std::to_string(node)}) {
    out += line + "\r\n";
  }
  return out;
}

struct NodeResult {
  std::vector<std::optional<int>> exit_codes;
  std::vector<int> pids;
  std::string failure;  // empty when every visit ran through
};

// One visit, each menu's key only once its nagging prompt (which ends with the player's name)
// is there.
bool run_visit(const DoorFolder& folder, int node, NodeResult& result) {
  ProgramRun run(folder.options(node));
  result.pids.push_back(run.pid());
  VisitDriver visit(run, player(node), 40s);
  if (const testing::AssertionResult done = visit.trade_visit(); !done) {
    const std::string& out = run.output();
    result.failure = "node " + std::to_string(node) + " " + done.message() +
                     "; its output ends: " + out.substr(out.size() > 300 ? out.size() - 300 : 0);
    return false;
  }
  result.exit_codes.push_back(run.wait_exit(40s));
  return result.exit_codes.back() == 0;
}

void run_node(const DoorFolder& folder, int node, NodeResult& result) {
  for (int visit = 0; visit < kVisitsPerNode; ++visit) {
    if (!run_visit(folder, node, result)) return;
  }
}

int today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mday;
}

// A trade found in a host file: node * 2, plus 1 for a sale.
using Trade = int;

// Each node's trades in a file must run purchase, sale, purchase, sale... once per visit.
void expect_trades_in_visit_order(const std::vector<Trade>& trades, const std::set<int>& nodes,
                                  const std::string& file) {
  std::map<int, std::vector<int>> per_node;
  for (Trade t : trades) per_node[t / 2].push_back(t % 2);
  std::vector<int> visits;
  for (int v = 0; v < kVisitsPerNode; ++v) visits.insert(visits.end(), {0, 1});
  for (int node : nodes) {
    EXPECT_EQ(per_node[node], visits) << file << ": trades of node " << node;
  }
  EXPECT_EQ(per_node.size(), nodes.size()) << file << ": trades of other nodes";
}

TEST(Soak, NinetyNineNodesTradeAtOnceWithoutLosingOrTearingARecord) {
  DoorFolder folder;
  folder.write_config("4", "1");
  // On node 1 and higher the news file must exist already: a missing one is not created.
  write_file(folder.host() + "KNL.NWS", "");
  TempDir drops;
  for (int node = kFirstNode; node <= kLastNode; ++node) {
    const std::string dir = drops.file("node" + std::to_string(node) + "/");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    write_file(dir + "DOOR32.SYS", local_door32(node));
    write_file(folder.host() + "KNL" + std::to_string(node) + ".CFG",
               "; soak node\r\nBBSDir " + dir + "\r\nInactivityTimeout 120\r\nLogFile " +
                   folder.host() + "soak.log\r\n");
    write_file(folder.host() + "INFO." + std::to_string(node), info_for(node));
  }

  const int day = today();
  const auto started = std::chrono::steady_clock::now();
  std::vector<NodeResult> results(kLastNode + 1);
  {
    std::vector<std::thread> nodes;
    for (int node = kFirstNode; node <= kLastNode; ++node) {
      nodes.emplace_back(run_node, std::cref(folder), node, std::ref(results[node]));
    }
    for (std::thread& t : nodes) t.join();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("soak: %d visits on %d nodes in %.1f s\n", kNodeCount * kVisitsPerNode, kNodeCount,
              seconds);

  for (int node = kFirstNode; node <= kLastNode; ++node) {
    const NodeResult& r = results[node];
    EXPECT_TRUE(r.failure.empty()) << r.failure;
    EXPECT_EQ(r.exit_codes, std::vector<std::optional<int>>(kVisitsPerNode, 0)) << "node " << node;
    for (int pid : r.pids) {  // reaped: nothing of it is left
      EXPECT_TRUE(kill(pid, 0) == -1 && errno == ESRCH) << "node " << node << " pid " << pid;
    }
  }

  // Notes: only whole records, each one a player's purchase (with the news-flash heading, the
  // first report of its visit) or sale, byte for byte.
  std::map<int, std::set<int>> nodes_of_note;
  for (int node = kFirstNode; node <= kLastNode; ++node) {
    nodes_of_note[note_number(node)].insert(node);
  }
  for (const auto& [note, nodes] : nodes_of_note) {
    const std::string file = "NOTE." + std::to_string(note);
    const std::string bytes = read_file(folder.host() + file);
    ASSERT_EQ(bytes.size(), nodes.size() * kVisitsPerNode * 2 * 715) << file;
    std::map<std::string, Trade> known;
    for (int node : nodes) {
      const std::string bought = expected_agility_message(player(node), "`$ bought");
      const std::string sold = expected_agility_message(player(node), "`0 sold");
      known[expected_note_record("`a1", "`G-150", kExpectedFirstHeading, bought + "!  `n")] =
          node * 2;
      known[expected_note_record("`a-1", "`G-75", "``", sold + "!  `n")] = node * 2 + 1;
    }
    std::vector<Trade> trades;
    for (std::size_t at = 0; at < bytes.size(); at += 715) {
      const auto found = known.find(bytes.substr(at, 715));
      ASSERT_NE(found, known.end()) << file << ": no whole record of its players at " << at;
      trades.push_back(found->second);
    }
    expect_trades_in_visit_order(trades, nodes, file);
  }

  // News: nothing but whole two-line items.
  const std::string news = read_file(folder.host() + "KNL.NWS");
  std::map<std::string, Trade> items;
  std::set<int> all_nodes;
  for (int node = kFirstNode; node <= kLastNode; ++node) {
    items[expected_news_item(expected_agility_message(player(node), "`$ bought"))] = node * 2;
    items[expected_news_item(expected_agility_message(player(node), "`0 sold"))] = node * 2 + 1;
    all_nodes.insert(node);
  }
  std::vector<Trade> posted;
  for (std::size_t at = 0; at < news.size();) {
    const std::size_t first_end = news.find("\r\n", at);
    const std::size_t second_end =
        first_end == std::string::npos ? first_end : news.find("\r\n", first_end + 2);
    ASSERT_NE(second_end, std::string::npos) << "a news item torn at " << at;
    const auto found = items.find(news.substr(at, second_end + 2 - at));
    ASSERT_NE(found, items.end()) << "not a whole news item at " << at;
    posted.push_back(found->second);
    at = second_end + 2;
  }
  expect_trades_in_visit_order(posted, all_nodes, "KNL.NWS");

  // Ledger: one record per player, today, every visit counted.
  const std::string ledger = read_file(folder.door() + "KRAM.DAT");
  ASSERT_EQ(ledger.size(), 41u * kNodeCount);
  std::set<std::string> counted;
  for (std::size_t r = 0; r < ledger.size(); r += 41) {
    const std::string field = ledger.substr(r, 37);
    const std::string name = field.substr(0, field.find('\0'));
    EXPECT_EQ(field, name + std::string(37 - name.size(), '\0'));
    const auto number = [&](std::size_t offset) {
      return static_cast<unsigned char>(ledger[r + offset]) |
             static_cast<unsigned char>(ledger[r + offset + 1]) << 8;
    };
    EXPECT_EQ(number(37), day) << name;
    EXPECT_EQ(number(39), kVisitsPerNode) << name;
    EXPECT_TRUE(counted.insert(name).second) << name << " counted twice";
  }
  for (int node = kFirstNode; node <= kLastNode; ++node) {
    EXPECT_TRUE(counted.count(player(node))) << player(node) << " not counted";
  }

  // The shared visit log: only whole lines, each node's visits told in order; a wait for a
  // file another node held is told as it begins and as it ends, and none is given up.
  const std::string log = read_file(folder.host() + "soak.log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n');
  const std::regex form(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d node (\d+) \[(Soak Dog \d\d)\] )"
      R"((start|trade: bought|trade: sold|end|waiting for|done waiting for)\b.*$)");
  std::map<int, std::string> told;
  std::map<int, int> waits;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end - at);
    at = end == std::string::npos ? log.size() : end + 1;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, form)) << "not a whole log line: " << line;
    const int node = std::stoi(m[1]);
    EXPECT_EQ(m[2], player(node)) << line;
    if (m[3] == "waiting for") {
      EXPECT_EQ(waits[node]++, 0) << "a wait begun inside another: " << line;
    } else if (m[3] == "done waiting for") {
      EXPECT_EQ(waits[node]--, 1) << "a wait ended that never began: " << line;
    } else {
      told[node] += m[3].str().substr(0, 1) + (m[3] == "trade: sold" ? "s" : "");
    }
  }
  for (int node = kFirstNode; node <= kLastNode; ++node) {
    EXPECT_EQ(told[node], "sttsesttsesttse") << "log of node " << node;
    EXPECT_EQ(waits[node], 0) << "a wait of node " << node << " that never ended";
  }
}

}  // namespace
}  // namespace kram::test
