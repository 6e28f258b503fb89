// A caller walking through a visit, step by step as a caller would tell it: past the title,
// into the shop, buy, sell, answer "PAW A KEY!", leave. It drives whatever line a test reaches
// the program by (a ProgramRun's standard input and output, a CallerEnd's socket, a terminal),
// reading what the line has received and sending keys on it.
//
// Each step waits for the screen it acts on to be there, then presses its key: a key sent
// before the program asks may be thrown away (the title screen discards keys typed ahead).
// The screen is looked for in what arrived since the last key, so a test that reads a screen
// more closely through expect() first loses nothing by it. A failed wait says which text
// never came, for ASSERT_TRUE to report.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kram::test {

class VisitDriver {
 public:
  using Wait = std::chrono::milliseconds;
  static constexpr Wait kDefaultWait = std::chrono::seconds(10);

  // Where the caller stands when a key is asked for.
  struct Place {
    const char* what;    // for the failure message
    const char* marker;  // text its screen shows before it waits for the key
    bool menu;           // the screen ends in the nagging prompt
  };

  // Line has received() (what came so far, one string that grows), read_more(timeout_ms)
  // (false once no more can come) and send(keys). name, when given, is the player's: a menu
  // screen is then there only once its nagging prompt, which ends with the name, has come
  // too. wait bounds every wait.
  template <typename Line>
  explicit VisitDriver(Line& line, std::string name = {}, Wait wait = kDefaultWait)
      : received_(&line.received()),
        read_more_([&line](int timeout_ms) { return line.read_more(timeout_ms); }),
        send_([&line](std::string_view keys) { line.send(keys); }),
        name_(std::move(name)),
        wait_(wait) {}

  // The test's own checks: text shown after what the last expect or step matched, and keys
  // sent as they are.
  [[nodiscard]] testing::AssertionResult expect(std::string_view text);
  [[nodiscard]] testing::AssertionResult expect(std::string_view text, Wait timeout);
  void press(std::string_view keys);

  // Any key at "PAW A KEY!": the title, a message box, a trade's report.
  [[nodiscard]] testing::AssertionResult pass_title(char key = ' ');
  [[nodiscard]] testing::AssertionResult paw_key(char key = ' ');
  // In the street.
  [[nodiscard]] testing::AssertionResult enter_shop(char key = 'T');
  [[nodiscard]] testing::AssertionResult leave_street(char key = 'R');
  // In the shop.
  [[nodiscard]] testing::AssertionResult open_sale_list(char key = 'B');
  [[nodiscard]] testing::AssertionResult open_wanted_list(char key = 'S');
  [[nodiscard]] testing::AssertionResult leave_shop(char key = 'Q');
  // A row of the item list opened last.
  [[nodiscard]] testing::AssertionResult choose(char key);
  // From the shop: the list, then its row.
  [[nodiscard]] testing::AssertionResult buy(char key);
  [[nodiscard]] testing::AssertionResult sell(char key);

  // The visit most trading tests make: into the shop, buy an agility point from the sale
  // list, sell one from the wanted list, and leave the shop, which ends the visit.
  [[nodiscard]] testing::AssertionResult trade_visit();

 private:
  bool wait_for(std::size_t& from, std::string_view text, Wait timeout);
  testing::AssertionResult at(const Place& place, char key);

  const std::string* received_;
  std::function<bool(int)> read_more_;
  std::function<void(std::string_view)> send_;
  std::string name_;
  Wait wait_;
  std::size_t matched_ = 0;      // where the test's next expect looks from
  std::size_t key_at_ = 0;       // what had come when the last key was sent
  const Place* list_ = nullptr;  // the item list opened last
};

}  // namespace kram::test
