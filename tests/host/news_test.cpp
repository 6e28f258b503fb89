#include "host/news.h"

#include <gtest/gtest.h>

#include "host/expected_report.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"
#include "visit/visit_state.h"

namespace kram {
namespace {
using testing::CapturedKit;
using testing::file_exists;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

const std::string kMessage = testing::expected_agility_message("Rex", "`$ bought");
const std::string kLine = "`!" + kMessage + "`0 in `$" + "Scruffy's VEDIDAD AZER" + "`!!";
// 28 blanks, then three groups of "`@", three hyphens and "`$", joined by colons.
const std::string kRuleLine = std::string(28, ' ') + "`@---`$" + ":" + "`@---`$" + ":" + "`@---`$";

TEST(NewsLine, NamesThePlayerTheTradeAndTheShop) {
  CapturedKit kit;
  EXPECT_EQ(news_line(kMessage), kLine);
  EXPECT_EQ(kNewsRule, kRuleLine);
  EXPECT_EQ(news_line("trailing  \r\n"), "`!trailing  \r\n`0 in `$Scruffy's VEDIDAD AZER`!!");
}

class NewsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_visit_state();
    visit_state().host_dir = host.path();
  }
  void TearDown() override { reset_visit_state(); }
  TempDir host;
  CapturedKit kit;
};

TEST_F(NewsFile, AppendsTwoCrLfLinesRightAfterWhatIsThere) {
  const std::string item = testing::expected_news_item(kMessage);
  struct Case {
    const char* existing;  // nullptr: no file
    bool created_on_low_nodes;
  } cases[] = {{nullptr, true},
               {"", true},
               {"old news\r\nlast line without end", true},
               {"lines\nwith bare line feeds\n", true},
               {"ends in CR LF\r\n", true}};
  for (std::int16_t node : {0, 1, 2, 3}) {
    for (const Case& c : cases) {
      const std::string path = host.file("KNL.NWS");
      std::remove(path.c_str());
      if (c.existing) write_file(path, c.existing);
      visit_state().node_number = node;
      post_news(kMessage);
      if (!c.existing && node >= 2) {
        // The host's file is not made on a shared node; nothing is shown either.
        EXPECT_FALSE(file_exists(path)) << node;
      } else {
        EXPECT_EQ(read_file(path), std::string(c.existing ? c.existing : "") + item)
            << node << " " << (c.existing ? c.existing : "(none)");
      }
    }
  }
  EXPECT_EQ(kit.output(), "");
}

TEST_F(NewsFile, TwoPostsGiveLineRuleLineRule) {
  post_news("first");
  post_news("second");
  EXPECT_EQ(read_file(host.file("KNL.NWS")),
            testing::expected_news_item("first") + testing::expected_news_item("second"));
}

}  // namespace
}  // namespace kram
