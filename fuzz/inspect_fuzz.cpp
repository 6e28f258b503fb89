// kram-inspect reads files that may be torn or hold anything: every reader must report, never
// crash, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kram_inspect/change_code.h"
#include "kram_inspect/inspect.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace kram::inspect;
  const TextStyle style = size > 0 ? static_cast<TextStyle>(data[0] % 3) : TextStyle::Raw;
  // The charset of the sysop's terminal too: UTF-8, code page 437 or a locale's single bytes.
  const auto charset = static_cast<kram::port::ScreenCharset>(size > 0 ? data[0] / 3 % 3 : 0);
  inspect_note_file(bytes, style, charset);
  inspect_ledger_file(bytes, charset);
  inspect_news_file(bytes, size % 4, style, charset);
  describe_change_code(bytes.substr(0, 16));
  return 0;
}
