#include "host/note_record.h"

// Placeholder until the note records land.
namespace kram {
std::array<unsigned char, kNoteRecordSize> encode_note_record(const NoteRecord&) { return {}; }
NoteRecord decode_note_record(const unsigned char*) { return {}; }
std::string note_path(std::int32_t) { return {}; }
void append_note(std::string_view, std::string_view, std::string_view, std::string_view,
                 std::string_view) {}
}  // namespace kram
