// A trade's note goes to the player's note file, whatever note number the player information
// gives and whatever the note file already holds: exactly one whole record lands at a record
// boundary, in the file that number names and in no other, and the records before it stay as
// they were.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "host/note_record.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"

namespace {
// Takes length-prefixed pieces off the fuzzer's bytes; a piece is cut where the bytes end.
class Pieces {
 public:
  Pieces(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::string next(std::size_t scale = 1) {
    if (at_ >= size_) return {};
    const std::size_t length = std::min<std::size_t>(data_[at_] * scale, size_ - at_ - 1);
    std::string piece(reinterpret_cast<const char*>(data_) + at_ + 1, length);
    at_ += 1 + length;
    return piece;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kram;
  if (size < 5) return 0;
  // Byte 0: the node; bytes 1-4: the note number as the player information gives it.
  const int node = data[0] & 1 ? 2 : 0;
  const auto note_number =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(data[1]) | (data[2] << 8) |
                                (data[3] << 16) | (static_cast<std::uint32_t>(data[4]) << 24));
  Pieces pieces(data + 5, size - 5);
  const std::string before = pieces.next(16);  // up to a few records and a torn tail
  const std::string heading = pieces.next();
  const std::string message = pieces.next(4);
  const std::string item = pieces.next(), bones = pieces.next(), extra = pieces.next();

  test::TempDir dir;
  const HostFiles files{dir.path(), static_cast<std::int16_t>(node)};
  const std::string path = files.note_path(note_number);
  test::write_file(path, before);

  NoteResult result;
  {
    test::CapturedKit kit;  // where a failed open would be told
    result = append_note(files, note_number, {heading, message, item, bones, extra}).result;
  }

  NoteRecord record;
  record.item_change = item;
  record.bones_change = bones;
  record.extra_change = extra;
  record.heading = heading + std::string(kNoteRule);
  record.message = message;
  const auto bytes = encode_note_record(record);
  const std::string added(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string after = test::read_file(path);
  const std::size_t whole = before.size() - before.size() % kNoteRecordSize;
  // The record goes after the file's bytes, or over a torn tail at the last whole boundary.
  if (result != NoteResult::Written) std::abort();
  if (after != before + added && after != before.substr(0, whole) + added) std::abort();
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  if (entries != 1) std::abort();
  return 0;
}
