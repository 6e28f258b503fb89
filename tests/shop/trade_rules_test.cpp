/*
 * Calls buy_item, sell_item and trade_item directly, without the menus, and checks what a trade
 * changes, what refuses it and what is shown. buy_item and sell_item move the bones and the counts
 * of purchases and sales; trade_item also looks after the held counts. A test puts the wanted
 * state into standing_ and the player information file, runs the trade with scripted keys, and
 * then compares the standing with the screen output, and in places with the log or the host's note
 * file. SetUp rewrites the information file, so lines of a test's own have to be written after it.
 */
#include "shop/shop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

#include "doorkit/kit.h"
#include "host/note_record.h"
#include "shop/shop_fixture.h"
#include "support/captured_kit.h"
#include "support/pc_colour.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace kram {
namespace {
namespace held = test::held;
namespace msg = test::msg;
namespace pc = test::pc;
using test::attr_trace;
using test::CapturedKit;
using test::read_file;
using test::Screen;
using test::ShopTest;
using test::TempDir;
using test::Trace;

constexpr std::int32_t kMaxBones = std::numeric_limits<std::int32_t>::max();
constexpr ItemKind kAgility = ItemKind::AgilityPoint;
constexpr ItemKind kHeat = ItemKind::InHeat;

// The box a refusal shows, with the message's text as the tests have it.
std::string box(msg::TestMessage message) {
  return Trace().message_box(msg::text(message)).str();
}

// What a trade may change, to show that a refused one changes none of it.
struct Standing {
  std::int32_t bones;
  std::int16_t purchases, sales;
  std::array<std::int16_t, 9> holdings;
  // Compares all the fields above. A further count in ShopStanding is covered by the refusal
  // checks only once it is added here and in standing_of.
  bool operator==(const Standing&) const = default;
};
Standing standing_of(const ShopStanding& v) {
  return {v.bones, v.purchases, v.sales, v.holdings};
}

// A completed trade shows its line ends and then the report, which begins with its own
// separator (or shows nothing while it is only a stand-in): never a further line end.
void expect_line_ends_then_report(const std::string& out, int line_ends) {
  std::string ends;
  for (int i = 0; i < line_ends; ++i) ends += "\n\r";
  EXPECT_EQ(out.substr(0, ends.size()), ends);
  if (out.size() > ends.size()) {
    // A line end starts with '\n', so one too many shows at this byte: with line_ends 1, output
    // that begins "\n\r\n\r" fails at index 2.
    EXPECT_NE(out[ends.size()], '\n');
  }
}

TEST(Messages, EveryMessageClosesTheFrameAndEachNumberHasItsOwnText) {
  std::set<std::string> texts;
  for (int number = 1; number <= 9; ++number) {
    SCOPED_TRACE(number);
    CapturedKit kit("k");
    // The cast goes by the bare number, and the text shown is compared below with the tests' own
    // text for that number, so two messages that changed places in the program would both fail.
    show_message(static_cast<Message>(number));
    Screen screen;
    screen.feed(kit.output());
    // The right edge stands in column 66 under the top corner, whatever the message.
    const std::string row = screen.text(12);
    // 12 blanks, the left edge, 52 characters and the right edge make 66. The 52 are a blank, a
    // message of 50 characters and a blank, so the message starts at index 14; a text of another
    // length would push the right edge out of line.
    ASSERT_EQ(row.size(), 66u);
    EXPECT_EQ(row.back(), '\xba');
    EXPECT_EQ(screen.text(11).back(), '\xbb');
    texts.insert(row.substr(14, 50));
    EXPECT_EQ(row.substr(14, 50), msg::text(static_cast<msg::TestMessage>(number)));
  }
  EXPECT_EQ(texts.size(), 9u);
  // A few by their number; the heat pair is the easiest to swap.
  EXPECT_EQ(message_text(Message::NoBones), "Go back and dig up some BONES! You don't have any!");
  EXPECT_EQ(message_text(Message::InHeatAlready),
            "You can't buy that item!  You are already in heat!");
  EXPECT_EQ(message_text(Message::SafeDay), "You can't buy that item! You are in your safe day!");
  // 0 and 10 lie just outside the numbers in use and give an empty text.
  EXPECT_TRUE(message_text(static_cast<Message>(0)).empty());
  EXPECT_TRUE(message_text(static_cast<Message>(10)).empty());
}

TEST(MessageBox, FramedMessageThenTheKeyPrompt) {
  CapturedKit kit("k");
  show_message(Message::TooPoor);
  EXPECT_EQ(attr_trace(kit.output()), box(msg::TooPoor));

  Screen screen;
  screen.feed(kit.output());
  // 11 line ends, so the frame takes rows 11 to 13, columns 13 to 66.
  const int top = 11;
  EXPECT_EQ(screen.text(top), std::string(12, ' ') + "\xc9" + std::string(52, '\xcd') + "\xbb");
  EXPECT_EQ(screen.text(top + 1),
            std::string(12, ' ') + "\xba You do not have enough bones to make the purchase! \xba");
  EXPECT_EQ(screen.text(top + 2), std::string(12, ' ') + "\xc8" + std::string(52, '\xcd') + "\xbc");
  for (int row = top; row <= top + 2; ++row) {
    // Cells count from 0, so the edges in columns 13 and 66 are cells 12 and 65, and the 50
    // characters of the message fill cells 14 to 63.
    EXPECT_EQ(screen.cell(row, 12).attr, pc::LightBlue) << row;
    EXPECT_EQ(screen.cell(row, 65).attr, pc::LightBlue) << row;
  }
  EXPECT_EQ(screen.cell(top + 1, 14).attr, pc::Yellow);
  EXPECT_EQ(screen.cell(top + 1, 63).attr, pc::Yellow);
  // The lower edge is on row top + 2, and ten line ends after it lead to top + 12.
  EXPECT_EQ(screen.text(top + 12), "(PAW A KEY!)");
}

TEST(MessageBox, WaitsForExactlyOneKey) {
  CapturedKit kit("kz");
  show_message(Message::NeedsNewerHost);
  // Two keys were scripted. The box took k, so z has to be the next one waiting.
  EXPECT_EQ(doorkit::kit_get_key(true), 'z');
}

using BuyItem = ShopTest;

TEST_F(BuyItem, ChecksRunInOrderAndTheFirstFailureRefuses) {
  // The checks run in the order purchase limit, price, heat. Cases with two reasons to refuse pin
  // this down: 10 bones and one purchase made gives TooGreedy, not TooPoor, and 999 bones for a
  // 1,000 item while in heat gives TooPoor, not InHeat.
  struct Case {
    const char* what;
    std::int32_t bones;
    std::int16_t purchases;
    const char* heat;
    ItemKind kind;
    // A negative price adds bones: from 10 below the top, -150 would pass the limit of the type,
    // and the result stops at kMaxBones.
    std::int32_t price;
    msg::TestMessage message;  // None: the purchase is made
    std::int32_t bones_after;
  } cases[] = {
      {"price equal to the bones", 150, 0, "0", kAgility, 150, msg::None, 0},
      {"one bone short", 149, 0, "0", kAgility, 150, msg::TooPoor, 149},
      {"second purchase", 5000, 1, "0", kAgility, 150, msg::TooGreedy, 5000},
      {"second purchase before the price", 10, 1, "0", kAgility, 150, msg::TooGreedy, 10},
      {"second purchase before heat", 5000, 1, "1", kHeat, 1000, msg::TooGreedy, 5000},
      {"in heat", 5000, 0, "1", kHeat, 1000, msg::InHeat, 5000},
      {"safe day", 5000, 0, "2", kHeat, 1000, msg::SafeDay, 5000},
      {"price before heat", 999, 0, "1", kHeat, 1000, msg::TooPoor, 999},
      {"neither in heat nor safe", 5000, 0, "0", kHeat, 1000, msg::None, 4000},
      {"another heat value", 5000, 0, "3", kHeat, 1000, msg::None, 4000},
      {"heat line wraps to 4464", 5000, 0, "70000", kHeat, 1000, msg::None, 4000},
      {"heat only matters for the in-heat item", 5000, 0, "1", kAgility, 150, msg::None, 4850},
      {"jump", 5000, 0, "1", ItemKind::HotDogJump, 1100, msg::None, 3900},
      {"whole purse", kMaxBones, 0, "0", ItemKind::Pup, kMaxBones, msg::None, 0},
      {"negative price stops at the top", kMaxBones - 10, 0, "0", kAgility, -150, msg::None,
       kMaxBones},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_visit();
    SetUp();
    write_info({{26, c.heat}});
    ShopStanding& v = standing_;
    v.bones = c.bones;
    v.purchases = c.purchases;
    // Nine different counts, so a change to any slot, or two slots swapped, shows in the
    // comparison.
    v.holdings = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Standing before = standing_of(standing_);
    CapturedKit kit("kk");
    const bool done = trading_post().buy_item(c.price, c.kind);
    EXPECT_EQ(done, c.message == msg::None);
    EXPECT_EQ(v.bones, c.bones_after);
    if (c.message != msg::None) {
      EXPECT_EQ(attr_trace(kit.output()), box(c.message));
      EXPECT_EQ(standing_of(standing_), before);
    } else {
      expect_line_ends_then_report(kit.output(), 1);
      EXPECT_EQ(v.purchases, c.purchases + 1);
      EXPECT_EQ(v.holdings, before.holdings);  // the trade step owns the held counts
    }
  }
}

TEST_F(BuyItem, ShowsTheTradeBetweenTwoRulesAndWaitsForAKey) {
  standing_.bones = 5000;
  CapturedKit kit("xy");
  ASSERT_TRUE(trading_post().buy_item(150, kAgility));
  const std::string rule = "---:---:---:---:---:---:---:---:---:---:---:---:---:---:---:---\n\r";
  EXPECT_EQ(
      attr_trace(kit.output()),
      pc::marks("\n\r{LightRed}") + rule + pc::marks("\n\r{Yellow}") + std::string(16, ' ') +
          pc::marks("{LightBlue}Rex{Yellow} bought {LightRed}1{White} agility point!  \n\r\n\r") +
          pc::marks("{LightRed}") + rule + "\n\r\n\r" +
          pc::marks("{LightCyan}({Cyan}PAW A KEY!{LightCyan}){Yellow}\x1b[K\n\r\n\r"));
  EXPECT_EQ(doorkit::kit_get_key(true), 'y');  // exactly one key taken
}

TEST_F(BuyItem, ANoteFileThatCannotBeOpenedIsNamedAndTheTradeStillShown) {
  // The host folder gone since the visit began: the report falls back on the start's values.
  TradeReporter reporter(HostFiles{host().file("gone/"), 0}, {true, 3, "Rex", 5000}, false,
                         program_title());
  // The shop itself still gets files_, whose folder exists; the reporter alone has the absent one.
  // So the checks before the purchase work as usual and the trouble starts with the note.
  Shop shop(standing_, files_, reporter, random_);
  standing_.bones = 5000;
  CapturedKit kit("k");
  ASSERT_TRUE(shop.buy_item(150, kAgility));
  const std::string shown = attr_trace(kit.output());
  // rfind with position 0 can match at the very start only, so a result of 0 means that the output
  // begins with this text.
  EXPECT_EQ(
      shown.rfind("\n\rCan't open file: " + host().path() + pc::marks("gone/NOTE.3.{LightRed}---:"),
                  0),
      0u)
      << shown;
  EXPECT_NE(
      shown.find(pc::marks("{LightBlue}Rex{Yellow} bought {LightRed}1{White} agility point!  ")),
      std::string::npos)
      << shown;
}

// A visit may end at the key wait after a trade (a hang-up here), when the host's files
// already hold it: the log has the trade by then, and says when the host was not told.
TEST_F(BuyItem, TheLogTellsTheTradeBeforeTheKeyWaitAndWhenTheHostWasNotTold) {
  const std::string bought =
      "trade: bought 1 agility point (kind 0) for 150 bones, bones after 4850";
  struct Case {
    const char* what;
    bool note_folder;  // a folder in the note file's place
    std::string line;
  } cases[] = {
      {"told", false, bought},
      {"not told", true,
       bought + "; the host was not told: cannot open the note file " + host().path() +
           "NOTE.3: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_visit();
    const std::string log = host().file("visits.log");
    // The host folder lasts for the whole test. An old log could leave the first case's trade line
    // in front, and the search below takes the first one it meets.
    std::remove(log.c_str());
    if (c.note_folder) {
      // A folder cannot be opened as a file for writing, which brings about the failure.
      // create_directory returns true only when it makes a new folder, so the note of the case
      // before must be gone; the remove at the end of the loop sees to that.
      ASSERT_TRUE(std::filesystem::create_directory(host().file("NOTE.3")));
    }
    standing_.bones = 5000;
    {
      CapturedKit kit;  // no key: the caller is gone by the wait
      doorkit::kit_log_to(log);
      // With no key scripted, the wait throws KitEnded out of buy_item, so whatever the log holds
      // was written before the wait.
      EXPECT_THROW(trading_post().buy_item(150, kAgility), test::KitEnded);
    }
    const std::string text = read_file(log);
    // Starting at " trade: " skips whatever the log puts in front, and the cut at the newline
    // leaves the trade's own text to compare.
    const std::size_t at = text.find(" trade: ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at + 1, text.find('\n', at) - at - 1), c.line);
    std::filesystem::remove(host().file("NOTE.3"));
  }
}

TEST_F(BuyItem, UnreadableHeatStateAllowsThePurchase) {
  standing_.bones = 1000;
  remove_info();
  CapturedKit kit("kk");
  EXPECT_TRUE(trading_post().buy_item(1000, ItemKind::InHeat));
  EXPECT_EQ(standing_.bones, 0);
}

using SellItem = ShopTest;

TEST_F(SellItem, OneSalePerVisitAndBonesStopAtTheTop) {
  struct Case {
    std::int32_t bones;
    std::int16_t sales;
    // What sell_item pays out as it stands; halving the list price is left to trade_item. From 100
    // below the top, 675 would pass the type's limit, so the bones stop at kMaxBones and the sale
    // still counts as done.
    std::int32_t amount;
    bool done;
    std::int32_t bones_after;
  } cases[] = {{0, 0, 75, true, 75},
               {100, 1, 75, false, 100},
               {kMaxBones - 100, 0, 675, true, kMaxBones},
               {kMaxBones, 0, 1, true, kMaxBones},
               {kMaxBones - 675, 0, 675, true, kMaxBones}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bones);
    new_visit();
    SetUp();
    ShopStanding& v = standing_;
    v.bones = c.bones;
    v.sales = c.sales;
    const Standing before = standing_of(standing_);
    CapturedKit kit("kk");
    // Nothing is held here and the sale goes through all the same: sell_item looks at the sale
    // limit, while the held count is checked in trade_item.
    EXPECT_EQ(trading_post().sell_item(c.amount, kAgility), c.done);
    EXPECT_EQ(v.bones, c.bones_after);
    if (c.done) {
      expect_line_ends_then_report(kit.output(), 1);
      EXPECT_EQ(v.sales, 1);
    } else {
      EXPECT_EQ(attr_trace(kit.output()), box(msg::NoBankrupting));
      EXPECT_EQ(standing_of(standing_), before);
    }
  }
}

using TradeItem = ShopTest;

TEST_F(TradeItem, HeldCountCheckComesBeforeTheSaleLimit) {
  ShopStanding& v = standing_;
  v.bones = 500;
  v.sales = 1;
  const Standing before = standing_of(standing_);
  {
    CapturedKit kit("k");
    // Two reasons to refuse apply, nothing held and the one sale used up, and the box names the
    // first. Once an item is held, the same call meets the sale limit.
    trading_post().trade_item(ListMode::Wanted, 150, kAgility);  // holds none
    EXPECT_EQ(attr_trace(kit.output()), box(msg::NotHeld));
  }
  v.holdings[held::AgilityPoints] = 1;
  const Standing holding = standing_of(standing_);
  {
    CapturedKit kit("k");
    trading_post().trade_item(ListMode::Wanted, 150, kAgility);
    EXPECT_EQ(attr_trace(kit.output()), box(msg::NoBankrupting));
  }
  // The held count is still 1: a sale refused for the limit must not take the item away.
  EXPECT_EQ(standing_of(standing_), holding);
  EXPECT_EQ(before.bones, v.bones);
}

TEST_F(TradeItem, SaleAtMultiplierTwoPaysHalfTheListPriceTwice) {
  write_info({{2, "2"}});
  ShopStanding& v = standing_;
  v.bones = 10;
  v.holdings[held::AgilityPoints] = 3;
  CapturedKit kit("kk");
  trading_post().trade_item(ListMode::Wanted, 150, kAgility);
  EXPECT_EQ(v.bones, 160);
  EXPECT_EQ(v.holdings[held::AgilityPoints], 2);
  EXPECT_EQ(v.sales, 1);
  expect_line_ends_then_report(kit.output(), 1);
}

TEST_F(TradeItem, APupBoughtCanBeSoldInTheSameVisit) {
  ShopStanding& v = standing_;
  v.bones = 1000;
  {
    CapturedKit kit("kk");
    trading_post().trade_item(ListMode::ForSale, 450, ItemKind::Pup);
    expect_line_ends_then_report(kit.output(), 2);
  }
  EXPECT_EQ(v.holdings[held::Pups], 1);
  EXPECT_EQ(v.bones, 550);
  {
    CapturedKit kit("kk");
    trading_post().trade_item(ListMode::Wanted, 450, ItemKind::Pup);
  }
  EXPECT_EQ(v.holdings[held::Pups], 0);
  // 1,000 less 450 is 550, and the sale adds half of 450, so 775. Purchases and sales are limited
  // separately, one of each.
  EXPECT_EQ(v.bones, 775);
  EXPECT_EQ(v.purchases, 1);
  EXPECT_EQ(v.sales, 1);
}

TEST_F(TradeItem, RefusedPurchaseRaisesNoCountAndAllowsNoSale) {
  struct Case {
    std::int32_t bones;
    std::int16_t purchases;
    msg::TestMessage message;
  } cases[] = {{100, 0, msg::TooPoor}, {5000, 1, msg::TooGreedy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    new_visit();
    SetUp();
    ShopStanding& v = standing_;
    v.bones = c.bones;
    v.purchases = c.purchases;
    const Standing before = standing_of(standing_);
    {
      CapturedKit kit("k");
      trading_post().trade_item(ListMode::ForSale, 1200, ItemKind::HitPoint);
      // The trade step's line end, then the box.
      EXPECT_EQ(attr_trace(kit.output()), "\n\r" + box(c.message));
    }
    EXPECT_EQ(standing_of(standing_), before);
    {
      CapturedKit kit("k");
      // Had the refused purchase raised the held count, this sale would go through and pay for an
      // item that was not bought.
      trading_post().trade_item(ListMode::Wanted, 1200, ItemKind::HitPoint);
      EXPECT_EQ(attr_trace(kit.output()), box(msg::NotHeld));
    }
    EXPECT_EQ(standing_of(standing_), before);
  }
}

TEST_F(TradeItem, EveryListedHeldKindMovesItsOwnSlot) {
  // Must follow the order of the held slots, because the loop uses the index both for the kind and
  // for its slot.
  const ItemKind kinds[] = {kAgility,
                            ItemKind::LiverSnack,
                            ItemKind::Pup,
                            ItemKind::StrengthPoint,
                            ItemKind::DefensePoint,
                            ItemKind::AlleyFight,
                            ItemKind::PlayerFight,
                            ItemKind::HitPoint,
                            ItemKind::MaxHitPoint};
  for (std::size_t slot = 0; slot < 9; ++slot) {
    new_visit();
    SetUp();
    ShopStanding& v = standing_;
    v.bones = 100000;
    {
      CapturedKit kit("kk");
      trading_post().trade_item(ListMode::ForSale, 150, kinds[slot]);
    }
    std::array<std::int16_t, 9> expected{};
    expected[slot] = 1;
    EXPECT_EQ(v.holdings, expected) << item_name(kinds[slot]);
    {
      CapturedKit kit("kk");
      trading_post().trade_item(ListMode::Wanted, 150, kinds[slot]);
    }
    // The inner brackets keep the macro from splitting its argument at the comma inside the
    // template's angle brackets.
    EXPECT_EQ(v.holdings, (std::array<std::int16_t, 9>{})) << item_name(kinds[slot]);
    EXPECT_EQ(v.bones, 100000 - 150 + 75);
  }
}

// The report works out the host's bones change from bones_in_paw, so the change it writes to
// the note shows whether the bones were changed before it ran (and capped where they were).
std::vector<NoteRecord> notes(const TempDir& host) {
  const std::string bytes = read_file(host.file("NOTE.3"));
  std::vector<NoteRecord> out;
  // Steps through the file one fixed-size record at a time and stops before a record that is not
  // complete.
  for (std::size_t at = 0; at + kNoteRecordSize <= bytes.size(); at += kNoteRecordSize) {
    out.push_back(decode_note_record(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
  }
  return out;
}

TEST_F(TradeItem, ReportSeesTheBonesAfterEachTrade) {
  write_info({{7, "5000"}});
  ShopStanding& v = standing_;
  v.bones = 5000;
  v.holdings[held::LiverSnacks] = 1;
  {
    CapturedKit kit("kk");
    trading_post().trade_item(ListMode::ForSale, 150, kAgility);
    trading_post().trade_item(ListMode::Wanted, 300, ItemKind::LiverSnack);
  }
  const auto written = notes(host());
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].item_change, "`a1");
  EXPECT_EQ(written[0].bones_change, "`G-150");
  EXPECT_EQ(written[1].item_change, "`L-1");
  EXPECT_EQ(written[1].bones_change, "`G0");
}

TEST_F(TradeItem, SaleThatWouldPassTheTopCapsTheBonesAndTheReportAgrees) {
  write_info({{7, "2147483000"}});
  ShopStanding& v = standing_;
  v.bones = 2147483000;
  v.holdings[held::MaxHitPoints] = 1;
  {
    CapturedKit kit("k");
    trading_post().trade_item(ListMode::Wanted, 1350, ItemKind::MaxHitPoint);  // pays 675
  }
  EXPECT_EQ(v.bones, kMaxBones);
  const auto written = notes(host());
  ASSERT_EQ(written.size(), 1u);
  // 2147483000 + 675 would be 28 over the top of 2147483647. The bones stop there, and the note
  // tells the 647 really gained, not the 675 of the sale.
  EXPECT_EQ(written[0].bones_change, "`G647");
}

}  // namespace
}  // namespace kram
