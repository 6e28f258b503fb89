// The host's note record and news item as the host game lays them out, for tests
// that compare the files the report writes byte for byte. Built field by field here, never
// from the program's own encoder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kram::test {

// "`n", "`@", thirteen groups of three hyphens joined by colons, "`n".
inline std::string expected_note_rule() {
  std::string rule = "`n`@";
  for (int i = 0; i < 13; ++i) rule += i == 0 ? "---" : ":---";
  return rule + "`n";
}

// Reserved 0 at 0 (2 bytes), item change at 2, bones change at 18, extra change at 34 (16
// bytes each), heading and rule at 50 (165 bytes), message at 215 (500 bytes); every byte
// after a text is zero.
inline std::string expected_note_record(std::string_view item, std::string_view bones,
                                        std::string_view heading, std::string_view message) {
  std::string record(715, '\0');
  auto put = [&](std::size_t offset, std::size_t size, std::string_view text) {
    EXPECT_LT(text.size(), size);
    record.replace(offset, text.size(), text);
  };
  put(2, 16, item);
  put(18, 16, bones);
  put(34, 16, "0");
  put(50, 165, std::string(heading) + expected_note_rule());
  put(215, 500, message);
  return record;
}

inline constexpr std::string_view kExpectedFirstHeading = "Scruffy's VEDIDAD AZER`%: NEWS FLASH!";

// The trade message of a caller's trade of one agility point.
inline std::string expected_agility_message(std::string_view name, std::string_view verb) {
  return "`9" + std::string(name) + std::string(verb) + " `@1" + "`%" + " agility point";
}

// The news line and the rule line under it, each ending in CR LF.
inline std::string expected_news_item(std::string_view message) {
  return "`!" + std::string(message) + "`0 in `$" + "Scruffy's VEDIDAD AZER" + "`!!\r\n" +
         std::string(28, ' ') + "`@---`$:`@---`$:`@---`$\r\n";
}

}  // namespace kram::test
