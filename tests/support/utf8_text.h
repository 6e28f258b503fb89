// Reading back what a program wrote for a UTF-8 terminal, as such a terminal decodes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kram::test {

// The code points of well-formed UTF-8 (up to three bytes each, all CP437 needs), or nothing.
inline std::optional<std::vector<std::uint32_t>> utf8_code_points(std::string_view utf8) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xe ? 3 : 0;
    if (n == 0 || i + n > utf8.size()) return std::nullopt;
    std::uint32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1f) : (b0 & 0x0f);
    for (std::size_t k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xc0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3f);
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Whether a C1 control (U+0080 to U+009F) is among them.
inline bool has_c1_code_point(const std::vector<std::uint32_t>& code_points) {
  for (std::uint32_t cp : code_points) {
    if (cp >= 0x80 && cp <= 0x9f) return true;
  }
  return false;
}

// Whether any byte is one a terminal of one byte per character may take as a C1 control.
inline bool has_c1_byte(std::string_view bytes) {
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b <= 0x9f) return true;
  }
  return false;
}

}  // namespace kram::test
