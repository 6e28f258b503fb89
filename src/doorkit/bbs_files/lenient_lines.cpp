/*
 * Cuts a BBS file's bytes into trimmed lines and reads numbers out of them, with odd input giving
 * an empty or missing value instead of an error. The lines are views into the caller's bytes,
 * which must outlive them.
 */
#include "doorkit/bbs_files/lenient_lines.h"

#include <climits>

namespace kram::doorkit {
namespace {
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

std::string_view trim_blanks(std::string_view bytes) {
  while (!bytes.empty() && is_blank(bytes.front())) bytes.remove_prefix(1);
  while (!bytes.empty() && is_blank(bytes.back())) bytes.remove_suffix(1);
  return bytes;
}

std::vector<std::string_view> split_lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // A blank line stays as an empty entry, because the drop file parsers find their fields by
    // line number.
    lines.push_back(trim_blanks(bytes.substr(0, end)));
    // Without an LF, end + 1 would wrap to 0 and the loop would never finish.
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<int> leading_int(std::string_view text) {
  text = trim_blanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Testing before the multiplication lets value pass INT_MAX by one digit at most, well within
    // long long: 99999999999 stops at 9999999999 and comes back as INT_MAX.
    if (value <= INT_MAX) value = value * 10 + (c - '0');  // stops growing once out of range
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace kram::doorkit
