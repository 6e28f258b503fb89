// Shared ground for the trading post's tests: a host folder with the caller's player
// information file, and a builder for expected screens in attr_trace form, written out from
// the screens' own description.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/trade_report.h"
#include "shop/shop.h"
#include "support/pc_colour.h"
#include "support/temp_dir.h"
#include "term/text_util.h"
#include "visit/program_title.h"

namespace kram::test {

// Lines 1 to 39 of a player information file; lines not given hold "0".
inline std::string info_lines(const std::map<int, std::string>& lines) {
  std::map<int, std::string> all{{1, "3"},   {2, "1"},    {3, "0"},     {4, "Rex"},
                                 {5, "Rex"}, {7, "5000"}, {38, "2.02"}, {39, "0"}};
  for (const auto& [n, text] : lines) all[n] = text;
  std::string out;
  for (int n = 1; n <= 39; ++n) {
    auto it = all.find(n);
    out += (it == all.end() ? std::string("0") : it->second) + "\r\n";
  }
  return out;
}

class ShopTest : public testing::Test {
 protected:
  void SetUp() override {
    new_visit();
    write_info({});
  }
  // What a new visit starts with: no trades, nothing held, no bones, a fresh report heading.
  void new_visit() {
    standing_ = ShopStanding{};
    reporter_.emplace(files_, PlayerStanding{}, true, program_title());
    shop_.emplace(standing_, files_, *reporter_, random_);
  }
  Shop& trading_post() { return *shop_; }

  void write_info(const std::map<int, std::string>& lines) {
    write_file(host_.file("INFO.0"), info_lines(lines));
  }
  void remove_info() { std::remove(host_.file("INFO.0").c_str()); }
  const TempDir& host() const { return host_; }

 private:
  TempDir host_;

 protected:
  HostFiles files_{host_.path(), 0};
  ShopStanding standing_;
  RandomGenerator random_;
  std::optional<TradeReporter> reporter_;
  std::optional<Shop> shop_;
};

// The held counts of ShopStanding by slot, in the order of the item lists' rows A to I, named
// here for the tests.
namespace held {
enum Slot : std::size_t {
  AgilityPoints = 0,
  LiverSnacks = 1,
  Pups = 2,
  StrengthPoints = 3,
  DefensePoints = 4,
  AlleyFights = 5,
  PlayerFights = 6,
  HitPoints = 7,
  MaxHitPoints = 8,
};
}  // namespace held

// The shop's messages by the numbers the screens' description gives them, and their texts as
// it gives them, written out here apart from the program's table. None: no message (a trade
// that is made).
namespace msg {
enum TestMessage : int {
  None = 0,
  NoBones = 1,
  TurnsUsedUp = 2,
  TooGreedy = 3,
  TooPoor = 4,
  NoBankrupting = 5,
  NotHeld = 6,
  InHeat = 7,
  SafeDay = 8,
  NewerHost = 9,
};
inline std::string text(TestMessage message) {
  static const char* const texts[] = {
      "",
      "Go back and dig up some BONES! You don't have any!",
      "Maximum turns for today! Call back again tomorrow!",
      "Hey! Don't be so greedy!  Leave some for others!!!",
      "You do not have enough bones to make the purchase!",
      "Hey! Bankrupting the VEDIDAD AZER is not allowed!!",
      "You can't sell the item because you don't have it!",
      "You can't buy that item!  You are already in heat!",
      "You can't buy that item! You are in your safe day!",
      "This is a Kennelia v.2.02+ feture.  Try upgrading!",
  };
  return texts[message];
}
}  // namespace msg

// The phrase a nagging prompt showed, read back from its attr_trace: the prompt is the phrase
// in yellow, a blank in light red, the name and a yellow full stop. Empty when the trace ends
// in no prompt for that name.
inline std::string shown_phrase(std::string_view trace, std::string_view name = "Rex") {
  const std::string yellow = pc::mark(pc::Yellow);
  const std::string tail = pc::mark(pc::LightRed) + " " + std::string(name) + yellow + ".";
  if (trace.size() < tail.size() || trace.substr(trace.size() - tail.size()) != tail) return {};
  const std::string_view before = trace.substr(0, trace.size() - tail.size());
  const std::size_t start = before.rfind(yellow);
  if (start == std::string_view::npos) return {};
  return std::string(before.substr(start + yellow.size()));
}

// Builds the attr_trace of a screen: a colour takes effect (as a {n} marker) before the next
// character shown, and only when it differs from the colour in effect.
class Trace {
 public:
  Trace& colour(int attribute) {
    pending_ = attribute;
    return *this;
  }
  Trace& text(std::string_view bytes) {
    if (!bytes.empty() && pending_ != shown_) {
      out_.push_back('{');
      out_.append(std::to_string(pending_));
      out_.push_back('}');
      shown_ = pending_;
    }
    out_ += bytes;
    return *this;
  }
  Trace& ends(int count) {
    for (int i = 0; i < count; ++i) text("\n\r");
    return *this;
  }
  Trace& blanks(int count) { return text(std::string(static_cast<std::size_t>(count), ' ')); }
  Trace& repeat(char c, int count) { return text(std::string(static_cast<std::size_t>(count), c)); }

  // The display helpers, as their own description has them.
  Trace& separator() {
    colour(pc::LightRed);
    return text("---:---:---:---:---:---:---:---:---:---:---:---:---:---:---:---").ends(1);
  }
  Trace& heading() {
    colour(pc::Yellow).ends(2).text("Scruffy's VEDIDAD AZER v.1.01").ends(1);
    return separator().ends(1).colour(pc::Yellow);
  }
  Trace& key_label(std::string_view key) {
    colour(pc::LightRed).text("(").colour(pc::White).text(key);
    return colour(pc::LightRed).text(")").colour(pc::LightCyan);
  }
  Trace& choice_echo(std::string_view key) { return colour(pc::Cyan).text(key).ends(3); }
  Trace& paw_key() {
    colour(pc::LightCyan).text("(").colour(pc::Cyan).text("PAW A KEY!");
    colour(pc::LightCyan).text(")").colour(pc::Yellow);
    return text("\x1b[K").ends(2);
  }
  Trace& nag(std::string_view phrase, std::string_view name = "Rex") {
    colour(pc::Yellow).text(phrase).colour(pc::LightRed).text(" ").text(name);
    return colour(pc::Yellow).text(".");
  }
  Trace& message_box(std::string_view message) {
    ends(11);
    box_edge('\xc9', '\xbb').ends(1);
    blanks(12).colour(pc::LightBlue).text("\xba").colour(pc::Black).text(" ");
    colour(pc::Yellow).text(message).colour(pc::Black).text(" ");
    colour(pc::LightBlue).text("\xba").colour(pc::Black).ends(1);
    box_edge('\xc8', '\xbc').ends(10);
    return paw_key();
  }
  // An edge of the message box: its corners with 52 double lines between, in light blue.
  Trace& box_edge(char left, char right) {
    blanks(12).colour(pc::LightBlue).text(std::string(1, left)).repeat('\xcd', 52);
    return text(std::string(1, right)).colour(pc::Black);
  }
  // One row of the item list: the name in light magenta, the price in light cyan, ending in
  // column 56.
  Trace& item_row(char key, std::string_view name, std::string_view price) {
    blanks(8).key_label(std::string(1, key)).colour(pc::LightCyan).text(" 1 ");
    colour(pc::LightMagenta).text(name);
    blanks(56 - 14 - static_cast<int>(name.size()) - static_cast<int>(price.size()));
    return colour(pc::LightCyan).text(price).ends(1);
  }

  const std::string& str() const { return out_; }

 private:
  int pending_ = -1;
  int shown_ = -1;
  std::string out_;
};

}  // namespace kram::test
