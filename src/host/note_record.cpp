#include "host/note_record.h"

#include <cstdio>
#include <cstring>

#include "doorkit/kit.h"
#include "host/le16.h"
#include "host/shared_file.h"
#include "port/paths.h"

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
  write_le16(bytes.data(), record.reserved);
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
  record.reserved = read_le16(bytes);
  std::string* changes[3] = {&record.item_change, &record.bones_change, &record.extra_change};
  for (int i = 0; i < 3; ++i) {
    *changes[i] = get_field(bytes + kNoteChangeOffset[i], kNoteChangeSize);
  }
  record.heading = get_field(bytes + kNoteHeadingOffset, kNoteHeadingSize);
  record.message = get_field(bytes + kNoteMessageOffset, kNoteMessageSize);
  return record;
}

NoteOutcome append_note(const HostFiles& files, std::int32_t note_number, const NoteTexts& texts) {
  NoteOutcome outcome;
  outcome.path = files.note_path(note_number);
  const std::string& path = outcome.path;

  NoteRecord record;
  record.item_change = std::string(texts.item_change);
  record.bones_change = std::string(texts.bones_change);
  record.extra_change = std::string(texts.extra_change);
  record.heading = std::string(texts.heading) + std::string(kNoteRule);
  record.message = std::string(texts.message);
  const auto bytes = encode_note_record(record);

  auto file = shared_open_append(path, "ab", files.sharing());
  if (!file) {
    outcome.result = NoteResult::NotOpened;
    outcome.failure = {file.error(),
                       failed_open_problem("open the note file", path, file.failure())};
    doorkit::kit_sysop_warning(
        path, outcome.failure.problem + "; the trade is not reported to the host game");
    return outcome;
  }
  // The host reads the file in whole records: a torn one would shift every record after it.
  // So the record lands on the last whole-record boundary, covering the torn tail another
  // writer's crash left, and a write that does not land whole is taken back.
  const std::int64_t length = file->size();
  const std::int64_t boundary = length - length % static_cast<std::int64_t>(kNoteRecordSize);
  const bool whole =
      length >= 0 &&
      file->write_whole_from(
          boundary, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
          length);
  shared_close(std::move(*file));
  if (!whole) {
    // The write reports how much landed, not why the rest did not (a full disk, a file size
    // limit): the sysop is told what became of the record.
    outcome.result = NoteResult::NotWritten;
    outcome.failure = {0, port::file_problem("write the note file", port::full_path(path),
                                             "the record did not land whole and was taken back")};
  }
  return outcome;
}

}  // namespace kram
