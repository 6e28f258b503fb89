// Readers of the host's player information file INFO.<node>: one open, read and close per
// call, nothing cached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kram {

std::string info_path();  // host_dir + "INFO." + node

// The value of line n of a file's content (trailing CR, LF and blanks removed, at most 39
// characters); a line number past the end gives the last line's value. Nothing for a file
// with no lines.
std::optional<std::string> info_value_in(std::string_view content, int line);

// The value of line n of INFO.<node>, or nothing when the file cannot be read.
std::optional<std::string> info_line(int line);

std::string info_text(int line);   // "0" when the file cannot be read
std::int16_t info_int(int line);   // 0 when the file cannot be read
std::int32_t info_long(int line);  // 0 when the file cannot be read
float info_real(int line);         // 0.0 when the file cannot be read

// The conversions the readers apply to a line's value.
std::int16_t info_int_of(std::string_view value);
std::int32_t info_long_of(std::string_view value);
float info_real_of(std::string_view value);

}  // namespace kram
