// Visits through the built program that walk the trading post: street, shop, the two item
// lists, a purchase and a sale, and the shop's refusals, with the screens' layout checked on
// a terminal model.
#include <gtest/gtest.h>

#include <string>

#include "support/pc_colour.h"
#include "support/program_run.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "support/visit_driver.h"
#include "support/visit_script.h"

namespace kram::test {
namespace {

// Every screen ends in the nagging prompt, whose last words are the caller's name and a
// full stop (with a colour change between them on the line).
const std::string kPromptEnd = " Rex.";

testing::AssertionResult expect_prompt(VisitDriver& visit) {
  testing::AssertionResult shown = visit.expect(" Rex");
  if (shown) shown = visit.expect(".");
  return shown;
}

// A visit with the caller standing in the street, past the title screen.
void enter_street(VisitDriver& visit) {
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.expect(kStreet));
  ASSERT_TRUE(visit.expect("eturn to Streets"));
  ASSERT_TRUE(expect_prompt(visit));
}

// The row of an item list that starts with the key label, in the list that begins at from.
int row_of(const Screen& screen, char key, int from) {
  return screen.find_row(std::string(8, ' ') + "(" + key + ") 1 ", from);
}

void expect_row(const Screen& screen, int row, char key, const std::string& name,
                const std::string& price) {
  ASSERT_GE(row, 0) << key;
  const std::string label = std::string(8, ' ') + "(" + key + ") 1 ";
  EXPECT_EQ(screen.text(row),
            label + name + std::string(56 - label.size() - name.size() - price.size(), ' ') + price)
      << key;
  EXPECT_EQ(screen.cell(row, 8).attr, pc::LightRed) << key;
  EXPECT_EQ(screen.cell(row, 9).attr, pc::White) << key;
  EXPECT_EQ(screen.cell(row, 10).attr, pc::LightRed) << key;
  EXPECT_EQ(screen.cell(row, 12).attr, pc::LightCyan) << key;
  EXPECT_EQ(screen.cell(row, 15).attr, pc::LightMagenta) << key;
  EXPECT_EQ(screen.cell(row, 55).attr, pc::LightCyan) << key;
}

TEST(ShopE2e, BuyFromTheSaleListThenSellFromTheWantedList) {
  DoorFolder folder;
  folder.write_config("4", "1");
  write_file(folder.host() + "INFO.0", standard_info("Rex", "5000", "1"));
  ProgramRun run(folder.options(0));
  VisitDriver visit(run);
  enter_street(visit);

  // Keys in either case: the menus take both.
  ASSERT_TRUE(visit.enter_shop('t'));
  ASSERT_TRUE(visit.expect("Scruffy begins his speech:"));
  ASSERT_TRUE(visit.expect("ell item"));
  ASSERT_TRUE(expect_prompt(visit));
  // A pup bought from the sale list for 450 bones, then sold from the wanted list for half.
  const struct {
    bool buying;
    char list_key;
    const char* heading;
    char row_key;
    const char* done;
    const char* bones_after;
  } trades[] = {
      {true, 'b', "Here is a current list of items that are for sale.  ", 'c', "bought", "4,550"},
      {false, 'S', "Here is a current list of items that are wanted ", 'C', "sold", "4,775"},
  };
  for (const auto& t : trades) {
    SCOPED_TRACE(t.done);
    ASSERT_TRUE(t.buying ? visit.open_sale_list(t.list_key) : visit.open_wanted_list(t.list_key));
    ASSERT_TRUE(visit.expect(t.heading));
    ASSERT_TRUE(visit.expect("uit"));
    ASSERT_TRUE(expect_prompt(visit));
    ASSERT_TRUE(visit.choose(t.row_key));
    ASSERT_TRUE(visit.expect(t.done));
    ASSERT_TRUE(visit.paw_key());
    ASSERT_TRUE(visit.expect("BONES IN PAW: "));
    ASSERT_TRUE(visit.expect(t.bones_after));
    ASSERT_TRUE(expect_prompt(visit));
  }
  ASSERT_TRUE(visit.leave_shop('q'));
  ASSERT_TRUE(visit.expect("Now returning to: "));
  EXPECT_EQ(run.wait_exit(), 0);

  Screen screen;
  screen.feed(run.output());

  const int street = screen.find_row("Bones in PAW: 5,000");
  ASSERT_GE(street, 0);
  EXPECT_EQ(screen.cell(street, 0).attr, pc::LightCyan);
  EXPECT_EQ(screen.cell(street, 14).attr, pc::Cyan);
  EXPECT_EQ(screen.text(street + 4), std::string(16, ' ') + "(T)ake a look inside!");
  EXPECT_EQ(screen.text(street + 5), std::string(16, ' ') + "(R)eturn to Streets");

  const int shop = screen.find_row("You walk into the  VEDIDAD AZER. Scruffy is standing behind");
  ASSERT_GT(shop, street);
  EXPECT_EQ(screen.text(shop + 3), "");
  EXPECT_EQ(screen.text(shop + 4),
            "\"Many items are here for sale or purchase. Make your choice.\"");
  EXPECT_EQ(screen.cell(shop + 4, 0).attr, pc::Cyan);
  EXPECT_EQ(screen.text(shop + 8), "BONES IN PAW: 5,000");

  // The sale list: heading, every row ending in column 56, J and X, then Quit.
  const int sale = screen.find_row("Here is a current list of items that are for sale.", shop);
  ASSERT_GT(sale, shop);
  EXPECT_EQ(screen.text(sale + 2), std::string(16, ' ') + "Item" + std::string(31, ' ') + "Bones");
  EXPECT_EQ(screen.text(sale + 3), std::string(16, ' ') + "----" + std::string(31, ' ') + "-----");
  EXPECT_EQ(screen.cell(sale + 2, 16).attr, pc::Cyan);
  EXPECT_EQ(screen.cell(sale + 3, 16).attr, pc::LightRed);
  expect_row(screen, sale + 4, 'A', " agility point", "150");
  expect_row(screen, sale + 6, 'C', " pup", "450");
  expect_row(screen, sale + 10, 'G', " player fight", "1,050");
  expect_row(screen, sale + 12, 'I', " max hit point", "1,350");
  expect_row(screen, sale + 13, 'J', " hot-dog jump", "1,500");
  expect_row(screen, sale + 14, 'X', " in heat", "1,650");
  EXPECT_EQ(screen.text(sale + 15), std::string(8, ' ') + "(Q)uit");
  EXPECT_EQ(screen.cell(sale + 15, 11).attr, pc::White);
  // Three line ends after Quit: the prompt stands three rows below it.
  EXPECT_NE(screen.text(sale + 18).find(kPromptEnd), std::string::npos);

  const int bought = screen.find_row("Rex bought 1 pup!", sale);
  ASSERT_GT(bought, sale);

  const int wanted = screen.find_row("Here is a current list of items that are wanted", bought);
  ASSERT_GT(wanted, bought);
  expect_row(screen, wanted + 4, 'A', " agility point", "75");
  expect_row(screen, wanted + 6, 'C', " pup", "225");
  expect_row(screen, wanted + 12, 'I', " max hit point", "675");
  EXPECT_EQ(screen.text(wanted + 13), std::string(8, ' ') + "(Q)uit");
  // No J or X in the wanted list, and the prompt on the same row as in the sale list.
  EXPECT_EQ(row_of(screen, 'J', wanted), -1);
  EXPECT_EQ(row_of(screen, 'X', wanted), -1);
  EXPECT_NE(screen.text(wanted + 18).find(kPromptEnd), std::string::npos);

  EXPECT_GT(screen.find_row("Rex sold 1 pup!", wanted), wanted);
  EXPECT_GT(screen.find_row("BONES IN PAW: 4,775", wanted), wanted);

  // Both trades reached the host as note records.
  EXPECT_EQ(read_file(folder.host() + "NOTE.3").size(), 2u * 715u);
}

TEST(ShopE2e, StreetRedrawsForUnusedKeysAndQLeavesWithR) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "INFO.0", standard_info());
  ProgramRun run(folder.options(0));
  VisitDriver visit(run);
  enter_street(visit);
  visit.press("x");  // no choice: the street is drawn again
  ASSERT_TRUE(visit.expect("eturn to Streets"));
  ASSERT_TRUE(expect_prompt(visit));
  ASSERT_TRUE(visit.leave_street('Q'));
  ASSERT_TRUE(visit.expect("Now returning to: "));
  EXPECT_EQ(run.wait_exit(), 0);

  Screen screen;
  screen.feed(run.output());
  const int first = screen.find_row(kStreet);
  const int second = screen.find_row(kStreet, first + 1);
  ASSERT_GT(second, first);
  EXPECT_EQ(screen.find_row("Scruffy begins his speech:"), -1);
  // The echo of Q is "R" in cyan, three line ends after the prompt line.
  const int prompt = screen.find_row(kPromptEnd, second);
  ASSERT_GT(prompt, second);
  const std::string prompt_text = screen.text(prompt);
  EXPECT_EQ(prompt_text.substr(prompt_text.size() - 6), " Rex.R");
  EXPECT_EQ(screen.cell(prompt, static_cast<int>(prompt_text.size()) - 1).attr, pc::Cyan);
}

TEST(ShopE2e, EnterGoesInAndAnOldHostRefusesTheJumpWithMessageNine) {
  DoorFolder folder;
  folder.write_config();
  std::string info = standard_info();
  info.replace(info.find("2.02"), 4, "2.01");
  write_file(folder.host() + "INFO.0", info);
  ProgramRun run(folder.options(0));
  VisitDriver visit(run);
  enter_street(visit);
  ASSERT_TRUE(visit.enter_shop('\r'));
  ASSERT_TRUE(visit.expect("Scruffy begins his speech:"));
  ASSERT_TRUE(expect_prompt(visit));
  ASSERT_TRUE(visit.open_sale_list('B'));
  ASSERT_TRUE(visit.expect(" for sale.  "));
  ASSERT_TRUE(expect_prompt(visit));
  ASSERT_TRUE(visit.choose('J'));
  ASSERT_TRUE(visit.expect("This is a Kennelia v.2.02+ feture.  Try upgrading!"));
  ASSERT_TRUE(visit.paw_key());
  ASSERT_TRUE(visit.expect("BONES IN PAW: "));
  ASSERT_TRUE(expect_prompt(visit));
  ASSERT_TRUE(visit.leave_shop('Q'));
  ASSERT_TRUE(visit.expect("Now returning to: "));
  EXPECT_EQ(run.wait_exit(), 0);

  Screen screen;
  screen.feed(run.output());
  const int message = screen.find_row("This is a Kennelia v.2.02+ feture.  Try upgrading!");
  ASSERT_GT(message, 0);
  const std::string edge = "\xba";
  EXPECT_EQ(
      screen.text(message),
      std::string(12, ' ') + edge + " This is a Kennelia v.2.02+ feture.  Try upgrading! " + edge);
  EXPECT_EQ(screen.text(message - 1),
            std::string(12, ' ') + "\xc9" + std::string(52, '\xcd') + "\xbb");
  EXPECT_EQ(screen.text(message + 1),
            std::string(12, ' ') + "\xc8" + std::string(52, '\xcd') + "\xbc");
  EXPECT_EQ(screen.cell(message, 12).attr, pc::LightBlue);
  EXPECT_EQ(screen.cell(message, 14).attr, pc::Yellow);
  // Nothing was traded.
  EXPECT_FALSE(file_exists(folder.host() + "NOTE.3"));
  // Below the box: its 10 line ends to the key prompt and the prompt's 2, then the shop
  // screen again, whose bones line is its 13th row down (heading 5, text 6, separator 1, 1).
  EXPECT_EQ(screen.find_row("BONES IN PAW: 5,000", message), message + 1 + 10 + 2 + 13);
}

}  // namespace
}  // namespace kram::test
