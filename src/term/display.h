// The display helpers every screen is built from. Each leaves the stated colour current.
#pragma once

#include <cstdint>
#include <string_view>

namespace kram {

void show_separator();                       // leaves light red
void show_key_label(std::string_view key);   // leaves light cyan
void wait_paw_key();                         // leaves yellow
void show_choice_echo(std::string_view text);  // leaves cyan
void show_heading();                         // leaves yellow
void show_number(std::int32_t value);        // sets no colour
std::int16_t number_width(std::int32_t value);

// PC colour numbers used by the screens.
enum Colour : int {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
  kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
  kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15,
};

}  // namespace kram
