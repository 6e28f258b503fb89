// Small text helpers shared by the readers of the BBS's files (drop files, door
// configuration): those files come from many writers, so line ends, blanks and numbers are
// taken leniently and never trusted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kram::doorkit {

// The lines of bytes, split at LF; a CR before the LF and blanks at either end are removed.
// A last line without LF counts; nothing after a final LF does.
std::vector<std::string_view> split_lines(std::string_view bytes);

// bytes without leading and trailing blanks (space, tab, CR, LF).
std::string_view trim_blanks(std::string_view bytes);

// The one folding of letter case the program uses: A to Z become a to z, every other byte
// (CP437 letters included) stays, so a name compares the same on every system and locale.
char fold_case(char c);
std::string fold_case(std::string_view text);

// A control byte: 0x00 to 0x1F and 0x7F.
inline bool is_control_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7f;
}
// text without its control bytes: text from another program's files that reaches a terminal
// must not be able to drive it (ESC above all).
std::string without_control_bytes(std::string_view text);

// Letter case of a to z ignored.
bool equals_ignoring_case(std::string_view a, std::string_view b);

// A whole number the way atol reads one: optional sign, then digits up to the first other
// character. Nothing when no digit comes first; values beyond int are held at its limits.
std::optional<int> leading_int(std::string_view text);

// The whole file, or nothing when it cannot be opened or read or is not a regular file; errno
// then says why (EISDIR for a folder, EINVAL for anything else that is not a regular file).
// Reading stops at limit bytes so that a runaway file cannot exhaust memory.
std::optional<std::string> read_small_file(const std::string& path, std::size_t limit);

}  // namespace kram::doorkit
