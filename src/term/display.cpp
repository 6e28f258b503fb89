/*
 * Builds the pieces that the screens share: rules, headings, key labels, box edges, prompts and
 * grouped numbers, all sent through the door kit. Colour is state that carries over from one call
 * to the next, so callers rely on the colour a helper leaves behind. Numbers come in a pair, one
 * function showing a value and the other measuring it for alignment.
 */
#include "term/display.h"

#include <cstdio>
#include <string>

#include "doorkit/kit.h"

namespace kram {

void show_separator() {
  doorkit::kit_set_colour(kLightRed, kBlack);
  doorkit::kit_show("---:---:---:---:---:---:---:---:---:---:---:---:---:---:---:---\n\r");
}

// Takes two columns more than the key; show_item_row's layout counts on three for a single letter.
void show_key_label(std::string_view key) {
  doorkit::kit_set_colour(kLightRed, kBlack);
  doorkit::kit_show("(");
  doorkit::kit_set_colour(kWhite, kBlack);
  doorkit::kit_show(key);
  doorkit::kit_set_colour(kLightRed, kBlack);
  doorkit::kit_show(")");
  doorkit::kit_set_colour(kLightCyan, kBlack);
}

void wait_paw_key() {
  doorkit::kit_set_colour(kLightCyan, kBlack);
  doorkit::kit_show("(");
  doorkit::kit_set_colour(kCyan, kBlack);
  doorkit::kit_show("PAW A KEY!");
  doorkit::kit_set_colour(kLightCyan, kBlack);
  doorkit::kit_show(")");
  doorkit::kit_set_colour(kYellow, kBlack);
  // The key itself is dropped, as any key will do; the prompt's line is then cleared before the
  // screen moves on.
  doorkit::kit_get_key(true);
  doorkit::kit_clear_line();
  doorkit::kit_show("\n\r\n\r");
}

void show_line_ends(int count) {
  for (int i = 0; i < count; ++i) doorkit::kit_show("\n\r");
}

void show_box_edge(std::uint8_t indent, std::uint8_t inside, char left, char right) {
  doorkit::kit_repeat(' ', indent);
  doorkit::kit_set_colour(kLightBlue, kBlack);
  doorkit::kit_put_char(left);
  doorkit::kit_repeat(kBoxHorizontal, inside);
  doorkit::kit_put_char(right);
  doorkit::kit_set_colour(kBlack, kBlack);
}

void show_choice_echo(std::string_view text) {
  doorkit::kit_set_colour(kCyan, kBlack);
  doorkit::kit_show(text);
  doorkit::kit_show("\n\r\n\r\n\r");
}

void show_heading() {
  doorkit::kit_set_colour(kYellow, kBlack);
  doorkit::kit_show("\n\r\n\r");
  doorkit::kit_show(doorkit::kit_program_name());
  doorkit::kit_show("\n\r");
  show_separator();
  doorkit::kit_show("\n\r");
  // Set again because show_separator leaves light red, and the screens print their opening text
  // without choosing a colour.
  doorkit::kit_set_colour(kYellow, kBlack);
}

namespace {
// Expects 1000 or more, which both callers ensure: 100 would come out as ",100". For 1234567 there
// are 7 digits, so commas go before index 1 and index 4, giving 1,234,567.
std::string grouped_digits(std::int32_t value) {
  const std::string digits = std::to_string(value);
  const std::size_t n = digits.size();
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if ((i + 3 == n) || (i + 6 == n && value > 999999) || (i + 9 == n && value > 999999999)) {
      out.push_back(',');
    }
    out.push_back(digits[i]);
  }
  return out;
}
}  // namespace

void show_number(std::int32_t value) {
  // Negative values take this path too and stay ungrouped: -5000 is shown without a comma.
  if (value < 1000) {
    doorkit::kit_printf("%ld", static_cast<long>(value));
    return;
  }
  for (char c : grouped_digits(value)) doorkit::kit_put_char(c);
}

// Must branch exactly as show_number does, or the price column shifts: 1500 is shown as 1,500 and
// measures 5.
std::int16_t number_width(std::int32_t value) {
  if (value < 1000) return static_cast<std::int16_t>(std::to_string(value).size());
  return static_cast<std::int16_t>(grouped_digits(value).size());
}

}  // namespace kram
