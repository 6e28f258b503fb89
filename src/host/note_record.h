// The 715-byte record the host game reads from a player's note file, in 715-byte steps.
// The layout lives here alone; the program and kram-inspect share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "port/result.h"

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

// The texts of one note record, as the trade report builds them; the three change fields are
// named as in NoteRecord.
struct NoteTexts {
  std::string_view heading;  // the rule text is added after it
  std::string_view message;
  std::string_view item_change;
  std::string_view bones_change;
  std::string_view extra_change;
};

enum class NoteResult { Written, NotOpened, NotWritten };

// What became of one note.
struct NoteOutcome {
  NoteResult result = NoteResult::Written;
  std::string path;       // the note file, as the host folder names it
  port::Failure failure;  // unless Written: why not, worded for the sysop
};

// Appends one record to NOTE.<note_number> in the host's folder. The host reads the file in
// whole records, so the record lands on the last whole-record boundary, covering a torn tail
// another writer's crash left, and a write that does not land whole is cut back to that
// boundary (NotWritten). A file that cannot be opened (NotOpened) is warned of to the sysop;
// the caller is shown nothing here.
NoteOutcome append_note(const HostFiles& files, std::int32_t note_number, const NoteTexts& texts);

}  // namespace kram
