// Small text helpers shared by the readers of the BBS's files (drop files, door
// configuration): those files come from many writers, so line ends, blanks and numbers are
// taken leniently and never trusted.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kram::doorkit {

// The lines of bytes, split at LF; a CR before the LF and blanks at either end are removed.
// A last line without LF counts; nothing after a final LF does.
std::vector<std::string_view> split_lines(std::string_view bytes);

// bytes without leading and trailing blanks (space, tab, CR, LF).
std::string_view trim_blanks(std::string_view bytes);

// A whole number the way atol reads one: optional sign, then digits up to the first other
// character. Nothing when no digit comes first; values beyond int are held at its limits.
std::optional<int> leading_int(std::string_view text);

}  // namespace kram::doorkit
