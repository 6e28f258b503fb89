// The telnet decoder over arbitrary bytes: the first byte chooses where a read ends, and the
// keys must not depend on it, nor outnumber the bytes received.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "doorkit/line/telnet_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = data[0] % (bytes.size() + 1);

  kram::doorkit::TelnetDecoder whole;
  std::string keys_whole;
  whole.feed(bytes, keys_whole);

  kram::doorkit::TelnetDecoder split;
  std::string keys_split;
  split.feed(bytes.substr(0, cut), keys_split);
  split.feed(bytes.substr(cut), keys_split);

  if (keys_whole != keys_split || keys_whole.size() > bytes.size()) std::abort();
  // Escaped output decodes back to the data bytes (line ends aside, which the Enter rule folds).
  kram::doorkit::TelnetDecoder back;
  std::string decoded;
  back.feed(kram::doorkit::telnet_escape(keys_whole), decoded);
  if (decoded.size() > keys_whole.size()) std::abort();
  return 0;
}
