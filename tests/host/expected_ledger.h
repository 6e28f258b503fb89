// The play ledger's record as the ledger lays it out, for tests that compare its bytes. Built
// field by field here, never from the program's own encoder.
#pragma once

#include <string>
#include <string_view>

namespace kram::test {

// The name zero-filled to 37 bytes (at most 36 characters), then the day of the month and
// the visit count, each 16-bit little-endian.
inline std::string ledger_record_bytes(std::string_view name, int day, int plays) {
  std::string bytes(name.substr(0, 36));
  bytes.resize(37, '\0');
  for (int value : {day, plays}) {
    bytes.push_back(static_cast<char>(value & 0xff));
    bytes.push_back(static_cast<char>((value >> 8) & 0xff));
  }
  return bytes;
}

}  // namespace kram::test
