// Feeds arbitrary player information content to the line picker and every conversion: the
// first byte picks the line, the rest is the file as a text stream delivers it. The same
// bytes, behind a filler that moves them across the stream's read-ahead, are also read through
// a text-mode stream and compared with the plain rule (CR LF reads as LF, Ctrl-Z ends).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/number_text.h"
#include "host/player_info.h"
#include "host/shared_file.h"

namespace {

std::string text_mode_reading(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\x1A') break;
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out.push_back(raw[i]);
  }
  return out;
}

void check_stream(std::string_view raw, std::size_t capacity) {
  static const int memory_file = memfd_create("info", 0);
  if (memory_file < 0) return;
  if (ftruncate(memory_file, 0) != 0) return;
  if (pwrite(memory_file, raw.data(), raw.size(), 0) != static_cast<ssize_t>(raw.size())) return;
  kram::port::Result<kram::SharedFile> file =
      kram::shared_open("/proc/self/fd/" + std::to_string(memory_file), "rt", kram::Sharing::Plain);
  if (!file) return;
  std::string all, line;
  while (file->read_line(line, capacity)) {
    if (line.empty() || line.size() > capacity - 1) __builtin_trap();
    all += line;
  }
  kram::shared_close(std::move(*file));
  if (all != text_mode_reading(raw)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int line = static_cast<int>(static_cast<std::int8_t>(data[0]));
  const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::optional<std::string> value = kram::info_value_in(content, line);
  if (value) {
    if (value->size() > 39) __builtin_trap();
    if (!value->empty() && (value->back() == ' ' || value->back() == '\n')) __builtin_trap();
    (void)kram::read_int16(*value);
    (void)kram::read_int32(*value);
    (void)kram::info_real_of(*value);
  }
  // The conversions also meet text of any length, not only a line's value.
  (void)kram::info_real_of(content);
  if (static_cast<std::int16_t>(kram::read_int32(content)) != kram::read_int16(content)) {
    __builtin_trap();
  }
  const std::string raw = std::string(data[1] * 17u, 'x') + std::string(content);
  check_stream(raw, 2 + data[1] % 64);
  return 0;
}
