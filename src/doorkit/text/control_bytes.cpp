#include "doorkit/text/control_bytes.h"

namespace kram::doorkit {

std::string without_control_bytes(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (!is_control_byte(c)) kept.push_back(c);
  }
  return kept;
}

}  // namespace kram::doorkit
