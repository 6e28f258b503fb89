/*
 * Reads leading whole numbers from text at two widths, running both readers over one table.
 */
#include "host/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kram {
namespace {

// Values wrap instead of saturating: 4294967297 is 2^32 + 1 and gives 1, while -32769 keeps the
// low bits 0x7FFF, which is 32767. A blank after the sign leaves no digits, hence 0.
TEST(NumberText, ReadsAsAtolDoesIn32BitsAndKeepsTheLow16) {
  struct Case {
    std::string text;
    std::int32_t as_int32;
    std::int16_t as_int16;
  } cases[] = {
      {"  42", 42, 42},
      {"-17x", -17, -17},
      {"+5", 5, 5},
      {"\t7", 7, 7},
      {"- 3", 0, 0},
      {"12abc", 12, 12},
      {"  -5", -5, -5},
      {"+7", 7, 7},
      {"abc", 0, 0},
      {"", 0, 0},
      {"70000", 70000, 4464},
      {"65535", 65535, -1},
      {"-32769", -32769, 32767},
      {"4294967297", 1, 1},
      {"2147483648", INT32_MIN, 0},
      {"- 5", 0, 0},
      {"\t\n 9", 9, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_int32(c.text), c.as_int32) << "[" << c.text << "]";
    EXPECT_EQ(read_int16(c.text), c.as_int16) << "[" << c.text << "]";
  }
}

}  // namespace
}  // namespace kram
