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

// The phrase a nagging prompt showed, read back from its attr_trace: the prompt is the phrase
// in yellow, a blank in light red, the name and a yellow full stop. Empty when the trace ends
// in no prompt for that name.
inline std::string shown_phrase(std::string_view trace, std::string_view name = "Rex") {
  const std::string tail = "{12} " + std::string(name) + "{14}.";
  if (trace.size() < tail.size() || trace.substr(trace.size() - tail.size()) != tail) return {};
  const std::string_view before = trace.substr(0, trace.size() - tail.size());
  const std::size_t start = before.rfind("{14}");
  if (start == std::string_view::npos) return {};
  return std::string(before.substr(start + 4));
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
    return colour(12)
        .text("---:---:---:---:---:---:---:---:---:---:---:---:---:---:---:---")
        .ends(1);
  }
  Trace& heading() {
    colour(14).ends(2).text("Scruffy's VEDIDAD AZER v.1.01").ends(1);
    return separator().ends(1).colour(14);
  }
  Trace& key_label(std::string_view key) {
    return colour(12).text("(").colour(15).text(key).colour(12).text(")").colour(11);
  }
  Trace& choice_echo(std::string_view key) { return colour(3).text(key).ends(3); }
  Trace& paw_key() {
    colour(11).text("(").colour(3).text("PAW A KEY!").colour(11).text(")").colour(14);
    return text("\x1b[K").ends(2);
  }
  Trace& nag(std::string_view phrase, std::string_view name = "Rex") {
    return colour(14).text(phrase).colour(12).text(" ").text(name).colour(14).text(".");
  }
  Trace& message_box(std::string_view message) {
    ends(11);
    blanks(12).colour(9).text("\xc9").repeat('\xcd', 52).text("\xbb").colour(0).ends(1);
    blanks(12).colour(9).text("\xba").colour(0).text(" ").colour(14).text(message);
    colour(0).text(" ").colour(9).text("\xba").colour(0).ends(1);
    blanks(12).colour(9).text("\xc8").repeat('\xcd', 52).text("\xbc").colour(0).ends(10);
    return paw_key();
  }
  // One row of the item list: the name in light magenta, the price in light cyan, ending in
  // column 56.
  Trace& item_row(char key, std::string_view name, std::string_view price) {
    blanks(8).key_label(std::string(1, key)).colour(11).text(" 1 ");
    colour(13).text(name);
    blanks(56 - 14 - static_cast<int>(name.size()) - static_cast<int>(price.size()));
    return colour(11).text(price).ends(1);
  }

  const std::string& str() const { return out_; }

 private:
  int pending_ = -1;
  int shown_ = -1;
  std::string out_;
};

}  // namespace kram::test
