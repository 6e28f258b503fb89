#include "host/note_record.h"

#include <cstdio>
#include <cstring>

#include "host/player_info.h"
#include "host/shared_file.h"
#include "doorkit/kit.h"
#include "visit/visit_state.h"

namespace kram {
namespace {

// A bounded copy into a field: the text, zero bytes to the field's end, and no terminator
// when the text fills the field.
void put_field(unsigned char* field, std::size_t size, std::string_view text) {
  const std::size_t n = text.size() < size ? text.size() : size;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}

std::string get_field(const unsigned char* field, std::size_t size) {
  const void* zero = std::memchr(field, 0, size);
  const std::size_t n =
      zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - field) : size;
  return std::string(reinterpret_cast<const char*>(field), n);
}

}  // namespace

std::array<unsigned char, kNoteRecordSize> encode_note_record(const NoteRecord& record) {
  std::array<unsigned char, kNoteRecordSize> bytes{};
  const auto reserved = static_cast<std::uint16_t>(record.reserved);
  bytes[0] = static_cast<unsigned char>(reserved & 0xff);
  bytes[1] = static_cast<unsigned char>(reserved >> 8);
  const std::string_view changes[3] = {record.item_change, record.bones_change,
                                       record.extra_change};
  for (int i = 0; i < 3; ++i) {
    put_field(bytes.data() + kNoteChangeOffset[i], kNoteChangeSize, changes[i]);
  }
  put_field(bytes.data() + kNoteHeadingOffset, kNoteHeadingSize, record.heading);
  put_field(bytes.data() + kNoteMessageOffset, kNoteMessageSize, record.message);
  return bytes;
}

NoteRecord decode_note_record(const unsigned char* bytes) {
  NoteRecord record;
  record.reserved = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
  std::string* changes[3] = {&record.item_change, &record.bones_change, &record.extra_change};
  for (int i = 0; i < 3; ++i) {
    *changes[i] = get_field(bytes + kNoteChangeOffset[i], kNoteChangeSize);
  }
  record.heading = get_field(bytes + kNoteHeadingOffset, kNoteHeadingSize);
  record.message = get_field(bytes + kNoteMessageOffset, kNoteMessageSize);
  return record;
}

std::optional<std::string> report_info_line(int line) {
  if (auto value = info_line(line)) return value;
  const StartStanding& start = visit_state().start;
  if (!start.read) return std::nullopt;
  switch (line) {
    case 1:
      return std::to_string(start.note_number);
    case 4:
      return start.player_name;
    case 7:
      return std::to_string(start.bones);
    default:
      return std::nullopt;
  }
}

std::string note_path(std::int32_t note_number) {
  // The host names the file by the number's low 16 bits, read as signed.
  const auto low = static_cast<std::int16_t>(static_cast<std::uint16_t>(note_number & 0xffff));
  return visit_state().host_dir + "NOTE." + std::to_string(low);
}

void append_note(std::string_view heading, std::string_view message, std::string_view item_code,
                 std::string_view bones_code, std::string_view third_code) {
  const auto line1 = report_info_line(1);
  const std::string path = note_path(line1 ? info_long_of(*line1) : 0);

  NoteRecord record;
  record.item_change = std::string(item_code);
  record.bones_change = std::string(bones_code);
  record.extra_change = std::string(third_code);
  record.heading = std::string(heading) + std::string(kNoteRule);
  record.message = std::string(message);
  const auto bytes = encode_note_record(record);

  auto file = shared_open_append(path, "ab");
  if (!file) {
    kit_printf("Can't open file: %s.", path.c_str());
    return;
  }
  // The host reads the file in whole records: a torn one would shift every record after it,
  // so a write that does not land whole is taken back.
  const std::int64_t length_before = file->size();
  const std::size_t written =
      file->write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const bool flushed = file->flush();
  if ((written != bytes.size() || !flushed) && length_before >= 0) file->truncate(length_before);
  shared_close(std::move(*file));
}

}  // namespace kram
