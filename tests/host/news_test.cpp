/*
 * Composes a news item from a message and a shop name, posts it to KNL.NWS in a temporary host
 * folder and reads the file's bytes back. The two string builders are checked against literals
 * first; the later tests go through post_news and vary what the file holds beforehand, how far it
 * may grow and the node number. The node matters because a missing file is made on node 0 but not
 * on the higher nodes.
 */
#include "host/news.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/expected_report.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"

namespace kram {
namespace {
using test::CapturedKit;
using test::file_exists;
using test::read_file;
using test::TempDir;
using test::write_file;

const std::string kMessage = test::expected_agility_message("Rex", "`$ bought");
const std::string kLine = "`!" + kMessage + "`0 in `$" + "Scruffy's VEDIDAD AZER" + "`!!";
// 28 blanks, then three groups of "`@", three hyphens and "`$", joined by colons.
const std::string kRuleLine = std::string(28, ' ') + "`@---`$" + ":" + "`@---`$" + ":" + "`@---`$";

const std::string kShop = "Scruffy's VEDIDAD AZER";

TEST(NewsLine, NamesThePlayerTheTradeAndTheShop) {
  // The version and the blank before it are cut off, so "Scruffy's VEDIDAD AZER v.1.01" leaves the
  // bare shop name.
  EXPECT_EQ(shop_name("Scruffy's VEDIDAD AZER v.1.01"), kShop);
  EXPECT_EQ(news_line(kMessage, kShop), kLine);
  EXPECT_EQ(kNewsRule, kRuleLine);
  // The message goes in verbatim: its trailing blanks and CR LF are not trimmed.
  EXPECT_EQ(news_line("trailing  \r\n", kShop),
            "`!trailing  \r\n`0 in `$Scruffy's VEDIDAD AZER`!!");
}

// Built anew for each test, but the loops inside one test share the folder and the kit.
class NewsFile : public testing::Test {
 protected:
  TempDir host;
  CapturedKit kit;
};

TEST_F(NewsFile, AppendsTwoCrLfLinesRightAfterWhatIsThere) {
  const std::string item = test::expected_news_item(kMessage);
  struct Case {
    const char* existing;  // nullptr: no file
  } cases[] = {{nullptr},
               {""},
               {"old news\r\nlast line without end"},
               {"lines\nwith bare line feeds\n"},
               {"ends in CR LF\r\n"}};
  for (std::int16_t node : {0, 1, 2, 3}) {
    for (const Case& c : cases) {
      const std::string path = host.file("KNL.NWS");
      // The previous case's file is still there, and the nullptr case needs it gone.
      std::remove(path.c_str());
      if (c.existing) write_file(path, c.existing);
      post_news(HostFiles{host.path(), node}, kMessage, kShop);
      if (!c.existing && node >= 1) {
        // The host's file is not made on a shared node; nothing is shown either.
        EXPECT_FALSE(file_exists(path)) << node;
      } else {
        // No line end is put in between, so after "last line without end" the item continues that
        // same line.
        EXPECT_EQ(read_file(path), std::string(c.existing ? c.existing : "") + item)
            << node << " " << (c.existing ? c.existing : "(none)");
      }
    }
  }
  // The kit collects over the whole loop, so one check covers every node and case.
  EXPECT_EQ(kit.output(), "");
}

TEST_F(NewsFile, OneFinalCtrlZGivesWayToTheItem) {
  const std::string item = test::expected_news_item(kMessage);
  // The item starts on the final 0x1A byte instead of after it, so a file holding just that byte
  // ends up as the item alone. One further inside stays.
  struct Case {
    std::string existing;
    std::string expected;
  } cases[] = {
      {"old\r\n\x1A", "old\r\n" + item},
      {"\x1A", item},
      {"old\r\n\x1A\x1A", "old\r\n\x1A" + item},  // only the last one
      {"old\x1Amore\r\n", "old\x1Amore\r\n" + item},
      {"old\r\n", "old\r\n" + item},
  };
  for (std::int16_t node : {0, 2}) {
    for (const Case& c : cases) {
      write_file(host.file("KNL.NWS"), c.existing);
      post_news(HostFiles{host.path(), node}, kMessage, kShop);
      EXPECT_EQ(read_file(host.file("KNL.NWS")), c.expected) << node << " " << c.existing;
    }
  }
}

TEST_F(NewsFile, AnItemThatCannotLandWholeIsTakenBack) {
  // The file may grow by part of the item only: the news line without its rule, or a line
  // cut short. The file is left as it was, its final Ctrl-Z included.
  const std::size_t item_size = test::expected_news_item(kMessage).size();
  for (const std::string existing : {"old\r\n", "old\r\n\x1A"}) {
    // Bytes of the item that still fit: 10 stops in the news line, item_size - 40 in the rule
    // line, and item_size - 1 lacks just the last byte.
    for (std::size_t room : {std::size_t{10}, item_size - 40, item_size - 1}) {
      for (std::int16_t node : {0, 2}) {
        write_file(host.file("KNL.NWS"), existing);
        // The size limit and the ignored signal apply to a whole process, so a child takes them on
        // and the parent can still write freely.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          // By default this signal would kill the child at the limit; ignored, the write fails
          // instead and post_news gets to undo it.
          signal(SIGXFSZ, SIG_IGN);
          // A final Ctrl-Z is overwritten, so the item starts one byte earlier: for "old\r\n\x1A"
          // and a room of 10 the limit is 6 + 10 - 1 = 15.
          const rlim_t most = existing.size() + room - (existing.back() == '\x1A' ? 1 : 0);
          rlimit limit{most, most};
          if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
          post_news(HostFiles{host.path(), node}, kMessage, kShop);
          _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(read_file(host.file("KNL.NWS")), existing) << room << " " << node;
      }
    }
  }
  // The last case left "old\r\n\x1A" behind, so this post also replaces the Ctrl-Z.
  post_news(HostFiles{host.path(), 0}, kMessage, kShop);  // whole, on a line of its own
  EXPECT_EQ(read_file(host.file("KNL.NWS")), "old\r\n" + test::expected_news_item(kMessage));
}

TEST_F(NewsFile, TwoPostsGiveLineRuleLineRule) {
  const HostFiles files{host.path(), 0};
  post_news(files, "first", kShop);
  post_news(files, "second", kShop);
  EXPECT_EQ(read_file(host.file("KNL.NWS")),
            test::expected_news_item("first") + test::expected_news_item("second"));
}

}  // namespace
}  // namespace kram
