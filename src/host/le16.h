// Little-endian 16-bit numbers, as the host's binary records store them.
#pragma once

#include <cstdint>

namespace kram {

inline std::int16_t read_le16(const unsigned char* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

inline void write_le16(unsigned char* bytes, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[0] = static_cast<unsigned char>(bits & 0xff);
  bytes[1] = static_cast<unsigned char>(bits >> 8);
}

}  // namespace kram
