// A trade's note goes to the player's note file, whatever the player information's first line
// and the note file already hold: exactly one whole record lands at a record boundary, in
// the file that line names and in no other, and the records before it stay as they were.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/note_record.h"
#include "host/player_info.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"
#include "visit/visit_state.h"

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
  if (size < 1) return 0;
  const int node = data[0] & 1 ? 2 : 0;
  const bool info_there = (data[0] & 2) != 0;
  Pieces pieces(data + 1, size - 1);
  const std::string info_first_line = pieces.next();
  const std::string before = pieces.next(16);  // up to a few records and a torn tail
  const std::string heading = pieces.next();
  const std::string message = pieces.next(4);
  const std::string item = pieces.next(), bones = pieces.next(), third = pieces.next();

  testing::TempDir dir;
  reset_visit_state();
  visit_state().host_dir = dir.path();
  visit_state().node_number = static_cast<std::int16_t>(node);
  if (info_there) testing::write_file(info_path(), info_first_line + "\r\n");
  const std::optional<std::string> line1 = info_line(1);
  const std::string path = note_path(line1 ? info_long_of(*line1) : 0);
  testing::write_file(path, before);

  {
    testing::CapturedKit kit;  // where a failed open would be told
    append_note(heading, message, item, bones, third);
  }

  NoteRecord record;
  record.item_change = item;
  record.bones_change = bones;
  record.extra_change = third;
  record.heading = heading + std::string(kNoteRule);
  record.message = message;
  const auto bytes = encode_note_record(record);
  const std::string added(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string after = testing::read_file(path);
  const std::size_t whole = before.size() - before.size() % kNoteRecordSize;
  // The record goes after the file's bytes, or over a torn tail at the last whole boundary.
  if (after != before + added && after != before.substr(0, whole) + added) std::abort();
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  if (files != (info_there ? 2u : 1u)) std::abort();
  reset_visit_state();
  return 0;
}
