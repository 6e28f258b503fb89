#include "host/news.h"

#include <gtest/gtest.h>

#include "host/expected_report.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"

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

const std::string kShop = "Scruffy's VEDIDAD AZER";

TEST(NewsLine, NamesThePlayerTheTradeAndTheShop) {
  EXPECT_EQ(shop_name("Scruffy's VEDIDAD AZER v.1.01"), kShop);
  EXPECT_EQ(news_line(kMessage, kShop), kLine);
  EXPECT_EQ(kNewsRule, kRuleLine);
  EXPECT_EQ(news_line("trailing  \r\n", kShop),
            "`!trailing  \r\n`0 in `$Scruffy's VEDIDAD AZER`!!");
}

class NewsFile : public ::testing::Test {
 protected:
  TempDir host;
  CapturedKit kit;
};

TEST_F(NewsFile, AppendsTwoCrLfLinesRightAfterWhatIsThere) {
  const std::string item = testing::expected_news_item(kMessage);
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
      std::remove(path.c_str());
      if (c.existing) write_file(path, c.existing);
      post_news(HostFiles{host.path(), node}, kMessage, kShop);
      if (!c.existing && node >= 1) {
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
  const HostFiles files{host.path(), 0};
  post_news(files, "first", kShop);
  post_news(files, "second", kShop);
  EXPECT_EQ(read_file(host.file("KNL.NWS")),
            testing::expected_news_item("first") + testing::expected_news_item("second"));
}

}  // namespace
}  // namespace kram
