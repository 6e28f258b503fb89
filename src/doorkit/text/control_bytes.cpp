#include "doorkit/text/control_bytes.h"

#include <cstdio>

namespace kram::doorkit {

std::string without_control_bytes(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (!is_control_byte(c)) kept.push_back(c);
  }
  return kept;
}

void append_control_bytes_shown(std::string& out, std::string_view text) {
  for (char c : text) {
    if (is_control_byte(c)) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
}

}  // namespace kram::doorkit
