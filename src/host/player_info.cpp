#include "host/player_info.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "doorkit/kit.h"
#include "host/number_text.h"
#include "host/shared_file.h"
#include "term/text_util.h"

namespace kram {
namespace {

// At most this many characters of a line make its value.
constexpr std::size_t kValueWidth = 39;

// Picks line n out of text fed to it piece by piece. Whole lines are counted, however long:
// counting fixed-size pieces would let one long name push every later line out of place.
class LinePicker {
 public:
  explicit LinePicker(int wanted) : wanted_(wanted) {}

  void feed(std::string_view text) {
    for (char c : text) {
      if (done_) return;
      if (line_ended_) {
        ++line_;
        value_.clear();
        line_ended_ = false;
      }
      seen_any_ = true;
      if (c == '\n') {
        if (line_ == wanted_) done_ = true;
        line_ended_ = true;
      } else if (value_.size() < kValueWidth) {
        value_.push_back(c);
      }
    }
  }
  bool done() const { return done_; }

  // Line n, or the last line when the text ended before it.
  std::optional<std::string> value() const {
    if (!seen_any_) return std::nullopt;
    std::string out = value_;
    // The host wrote C texts: a NUL ends the value, as it ends every text the module shows.
    const std::size_t nul = out.find('\0');
    if (nul != std::string::npos) out.resize(nul);
    trim_line_end(out);
    return out;
  }

 private:
  int wanted_;
  int line_ = 1;
  bool line_ended_ = false;
  bool seen_any_ = false;
  bool done_ = false;
  std::string value_;
};

}  // namespace

std::optional<std::string> info_value_in(std::string_view content, int line) {
  if (line < 1) return std::nullopt;
  LinePicker picker(line);
  picker.feed(content);
  return picker.value();
}

std::optional<std::string> info_line(const HostFiles& files, int line) {
  if (line < 1) return std::nullopt;
  const std::string path = files.info_path();
  port::Result<SharedFile> file = shared_open(path, "rt", files.sharing());
  if (!file) {
    doorkit::kit_sysop_warning(
        path, failed_open_problem("read the player information file", path, file.failure()) +
                  "; the visit goes on with fallback values");
    return std::nullopt;
  }
  LinePicker picker(line);
  char piece[4096];
  while (!picker.done()) {
    const std::size_t got = file->read(piece, sizeof piece);
    if (got == 0) break;
    picker.feed(std::string_view(piece, got));
  }
  shared_close(std::move(*file));
  return picker.value();
}

std::string info_text(const HostFiles& files, int line) {
  return info_line(files, line).value_or("0");
}

std::int16_t info_int(const HostFiles& files, int line) {
  const std::optional<std::string> value = info_line(files, line);
  return value ? read_int16(*value) : std::int16_t{0};
}

std::int32_t info_long(const HostFiles& files, int line) {
  const std::optional<std::string> value = info_line(files, line);
  return value ? read_int32(*value) : 0;
}

float info_real(const HostFiles& files, int line) {
  const std::optional<std::string> value = info_line(files, line);
  return value ? info_real_of(*value) : 0.0f;
}

PlayerStanding read_player_standing(const HostFiles& files,
                                    const std::optional<std::string>& bones_line) {
  PlayerStanding standing;
  if (!bones_line) return standing;
  standing.bones = read_int32(*bones_line);
  const std::optional<std::string> note_line = info_line(files, kInfoNoteNumber);
  const std::optional<std::string> name_line = info_line(files, kInfoShownName);
  if (!note_line || !name_line) return standing;
  standing.note_number = read_int32(*note_line);
  standing.player_name = *name_line;
  standing.read = true;
  return standing;
}

float info_real_of(std::string_view value) {
  // Only the decimal form is a number here (no hexadecimal, no "inf" or "nan" words), so the
  // longest prefix of that form is cut out before converting.
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r'))) ++i;
  const std::size_t begin = i;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i, ++digits;
  if (i < value.size() && value[i] == '.') {
    ++i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0.0f;
  if (i < value.size() && (value[i] == 'e' || value[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < value.size() && (value[j] == '+' || value[j] == '-')) ++j;
    if (j < value.size() && value[j] >= '0' && value[j] <= '9') {
      while (j < value.size() && value[j] >= '0' && value[j] <= '9') ++j;
      i = j;
    }
  }
  const std::string number(value.substr(begin, i - begin));
  const double d = std::strtod(number.c_str(), nullptr);
  if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
    return std::copysign(std::numeric_limits<float>::infinity(),
                         static_cast<float>(d > 0 ? 1 : -1));
  }
  return static_cast<float>(d);
}

}  // namespace kram
