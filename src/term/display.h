// The display helpers every screen is built from. Each leaves the stated colour current.
#pragma once

#include <cstdint>
#include <string_view>

namespace kram {

void show_separator();                         // leaves light red
void show_key_label(std::string_view key);     // leaves light cyan
void wait_paw_key();                           // leaves yellow
void show_choice_echo(std::string_view text);  // leaves cyan
void show_heading();                           // leaves yellow
void show_number(std::int32_t value);          // sets no colour
std::int16_t number_width(std::int32_t value);

// count line ends, each LF then CR as every line the module sends ends.
void show_line_ends(int count);

// Code page 437 double-line box characters.
inline constexpr char kBoxTopLeft = '\xc9';
inline constexpr char kBoxTopRight = '\xbb';
inline constexpr char kBoxBottomLeft = '\xc8';
inline constexpr char kBoxBottomRight = '\xbc';
inline constexpr char kBoxHorizontal = '\xcd';
inline constexpr char kBoxVertical = '\xba';

// A box's top or bottom edge: indent blanks, then in light blue the left corner, inside
// double lines and the right corner; leaves black.
void show_box_edge(std::uint8_t indent, std::uint8_t inside, char left, char right);

// PC colour numbers used by the screens: a plain enum, as each value is a number defined
// outside the program that the code hands on as a number (DESIGN.md's rule for enums).
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

}  // namespace kram
