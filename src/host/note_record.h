// The 715-byte record the host game reads from a player's note file, in 715-byte steps.
// The layout lives here alone; the program and kram-inspect share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kram {

inline constexpr std::size_t kNoteRecordSize = 715;
inline constexpr std::size_t kNoteChangeOffset[3] = {2, 18, 34};
inline constexpr std::size_t kNoteChangeSize = 16;
inline constexpr std::size_t kNoteHeadingOffset = 50;
inline constexpr std::size_t kNoteHeadingSize = 165;
inline constexpr std::size_t kNoteMessageOffset = 215;
inline constexpr std::size_t kNoteMessageSize = 500;
inline constexpr std::string_view kNoteRule =
    "`n`@---:---:---:---:---:---:---:---:---:---:---:---:---`n";

struct NoteRecord {
  std::int16_t reserved = 0;
  std::string item_change;  // each text is cut to its field when encoded
  std::string bones_change;
  std::string extra_change;
  std::string heading;  // heading text followed by the rule text
  std::string message;
};

std::array<unsigned char, kNoteRecordSize> encode_note_record(const NoteRecord& record);
// Reads one record; texts end at their first zero byte or at the field's end.
NoteRecord decode_note_record(const unsigned char* bytes);

std::string note_path(std::int32_t note_number);

// Line 1, 4 or 7 of the player information file for a trade report. The file does not change
// while the module runs, so when it cannot be read now the value read at the start of the
// visit stands in (when there was one); nothing otherwise.
std::optional<std::string> report_info_line(int line);  // host_dir + "NOTE." + low 16 bits, signed

void append_note(std::string_view heading, std::string_view message, std::string_view item_code,
                 std::string_view bones_code, std::string_view third_code);

}  // namespace kram
