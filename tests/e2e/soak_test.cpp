// Ninety-eight nodes at once (2 to 99, every node the node text allows beside the local
// ones), each a separate kram making a visit with a purchase and a sale against one shared
// host folder. Afterwards every note record must be whole and in its place, the news must
// hold every item's two lines unbroken and in pairs, the ledger must count every player
// once, and every process must have ended by itself with code 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/expected_report.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kram::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstNode = 2;
constexpr int kLastNode = 99;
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
  std::optional<int> exit_code;
  std::string failure;  // empty when the script ran through
  int pid = -1;
};

// Every key only after the program asks for it: the title screen discards keys typed ahead.
void run_visit(const DoorFolder& folder, int node, NodeResult& result) {
  ProgramRun run(folder.options(node));
  result.pid = run.pid();
  const std::string name = player(node);
  const struct {
    const char* wait_for;  // then the player's name in the prompt, unless empty
    bool prompt;
    const char* key;
  } script[] = {
      {"PAW A KEY!", false, " "}, {"eturn to Streets", true, "T"}, {"ell item", true, "B"},
      {"for sale", true, "A"},    {"PAW A KEY!", false, " "},      {"ell item", true, "S"},
      {"wanted", true, "A"},      {"PAW A KEY!", false, " "},      {"ell item", true, "Q"},
  };
  for (const auto& step : script) {
    if (!run.expect(step.wait_for, 40s) || (step.prompt && !run.expect(name, 40s))) {
      result.failure =
          "node " + std::to_string(node) + " never showed \"" + step.wait_for +
          "\"; output ends: " +
          run.output().substr(run.output().size() > 300 ? run.output().size() - 300 : 0);
      return;
    }
    run.send(step.key);
  }
  result.exit_code = run.wait_exit(40s);
  if (!result.exit_code) result.failure = "node " + std::to_string(node) + " did not end";
}

// Today's day of the month as the ledger stores it.
int today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mday;
}

TEST(Soak, DISABLED_NinetyEightNodesTradeAtOnceWithoutLosingOrTearingARecord) {
  DoorFolder folder;
  folder.write_config("4", "1");
  // On node 2 and higher the news file must exist already: a missing one is not created.
  write_file(folder.host() + "KNL.NWS", "");
  TempDir drops;
  for (int node = kFirstNode; node <= kLastNode; ++node) {
    const std::string dir = drops.file("node" + std::to_string(node) + "/");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    write_file(dir + "DOOR32.SYS", local_door32(node));
    write_file(folder.host() + "KNL" + std::to_string(node) + ".CFG",
               "; soak node\r\nBBSDir " + dir + "\r\nInactivityTimeout 120\r\n");
    write_file(folder.host() + "INFO." + std::to_string(node), info_for(node));
  }

  const int day = today();
  const auto started = std::chrono::steady_clock::now();
  std::vector<NodeResult> results(kLastNode + 1);
  {
    std::vector<std::thread> nodes;
    for (int node = kFirstNode; node <= kLastNode; ++node) {
      nodes.emplace_back(run_visit, std::cref(folder), node, std::ref(results[node]));
    }
    for (std::thread& t : nodes) t.join();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("soak: %d visits on %d nodes in %.1f s\n", kLastNode - kFirstNode + 1,
              kLastNode - kFirstNode + 1, seconds);

  for (int node = kFirstNode; node <= kLastNode; ++node) {
    const NodeResult& r = results[node];
    EXPECT_TRUE(r.failure.empty()) << r.failure;
    EXPECT_EQ(r.exit_code, 0) << "node " << node;
    // Reaped, so nothing of it is left.
    EXPECT_TRUE(r.pid > 0 && kill(r.pid, 0) == -1 && errno == ESRCH) << "node " << node;
  }

  // Notes: each file holds two whole records of each of its players, the purchase (with the
  // news-flash heading) before the sale.
  std::map<int, std::vector<int>> players_of_note;
  for (int node = kFirstNode; node <= kLastNode; ++node) {
    players_of_note[note_number(node)].push_back(node);
  }
  for (const auto& [note, nodes] : players_of_note) {
    const std::string bytes = read_file(folder.host() + "NOTE." + std::to_string(note));
    ASSERT_EQ(bytes.size(), nodes.size() * 2 * 715) << "NOTE." << note;
    std::map<std::string, int> wanted;  // record -> node * 2 + (0 purchase, 1 sale)
    for (int node : nodes) {
      const std::string bought = expected_agility_message(player(node), "`$ bought");
      const std::string sold = expected_agility_message(player(node), "`0 sold");
      wanted[expected_note_record("`a1", "`G-150", kExpectedFirstHeading, bought + "!  `n")] =
          node * 2;
      wanted[expected_note_record("`a-1", "`G-75", "``", sold + "!  `n")] = node * 2 + 1;
    }
    std::set<int> seen;
    for (std::size_t at = 0; at < bytes.size(); at += 715) {
      const auto found = wanted.find(bytes.substr(at, 715));
      ASSERT_NE(found, wanted.end()) << "NOTE." << note << ": no player's record at " << at;
      EXPECT_TRUE(seen.insert(found->second).second) << "NOTE." << note << ": twice at " << at;
      if (found->second % 2 == 1) {
        EXPECT_TRUE(seen.count(found->second - 1)) << "NOTE." << note << ": sale before purchase";
      }
    }
  }

  // News: nothing but whole two-line items, each player's purchase and sale once, in order.
  const std::string news = read_file(folder.host() + "KNL.NWS");
  std::map<std::string, int> items;
  for (int node = kFirstNode; node <= kLastNode; ++node) {
    items[expected_news_item(expected_agility_message(player(node), "`$ bought"))] = node * 2;
    items[expected_news_item(expected_agility_message(player(node), "`0 sold"))] = node * 2 + 1;
  }
  std::set<int> posted;
  std::size_t at = 0;
  while (at < news.size()) {
    const std::size_t first_end = news.find("\r\n", at);
    const std::size_t second_end =
        first_end == std::string::npos ? first_end : news.find("\r\n", first_end + 2);
    ASSERT_NE(second_end, std::string::npos) << "a news item torn at " << at;
    const auto found = items.find(news.substr(at, second_end + 2 - at));
    ASSERT_NE(found, items.end()) << "not a whole news item at " << at;
    EXPECT_TRUE(posted.insert(found->second).second) << "news item twice at " << at;
    if (found->second % 2 == 1) {
      EXPECT_TRUE(posted.count(found->second - 1)) << "a sale's news before its purchase's";
    }
    at = second_end + 2;
  }
  EXPECT_EQ(posted.size(), items.size());

  // Ledger: one record per player, today, one visit.
  const std::string ledger = read_file(folder.door() + "KRAM.DAT");
  ASSERT_EQ(ledger.size(), 41u * (kLastNode - kFirstNode + 1));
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
    EXPECT_EQ(number(39), 1) << name;
    EXPECT_TRUE(counted.insert(name).second) << name << " counted twice";
  }
  for (int node = kFirstNode; node <= kLastNode; ++node) {
    EXPECT_TRUE(counted.count(player(node))) << player(node) << " not counted";
  }
}

}  // namespace
}  // namespace kram::testing
