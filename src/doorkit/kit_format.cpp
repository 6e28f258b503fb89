/*
 * Turns a printf-style format with colour descriptions between delimiters into an ordered list of
 * text and colour pieces. format_pieces walks the format once and gathers plain and converted
 * characters in a buffer, which it hands to the collector before each colour, so that colours fall
 * between the right characters. Each conversion is rebuilt as a small format of its own and given
 * to snprintf with one argument, so arguments must be taken strictly in the order the format names
 * them. The collector caps the total text at kFormatLimit bytes.
 */
#include "doorkit/kit_format.h"

#include "doorkit/text_lines.h"

#include <sys/types.h>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>

namespace kram::doorkit {
namespace {

// One conversion, given its own argument type, formatted by the C library.
template <typename T>
void append_formatted(std::string& out, const std::string& format_spec, T value) {
  char small[128];
  const int n = std::snprintf(small, sizeof small, format_spec.c_str(), value);
  if (n < 0) return;
  // n leaves out the closing zero, so 127 characters still fit in small, while 128 take the second
  // path with an exactly sized buffer.
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format_spec.c_str(), value);
  big.resize(static_cast<std::size_t>(n));
  out += big;
}

// Only text counts toward the limit. Once it is reached, later colours are dropped as well as
// later text.
class Pieces {
 public:
  void text(std::string_view bytes) {
    if (used_ >= kFormatLimit) return;
    if (bytes.size() > kFormatLimit - used_) bytes = bytes.substr(0, kFormatLimit - used_);
    used_ += bytes.size();
    // Neighbouring runs of text share one piece. An empty run still opens a piece after a colour
    // or at the start, so a format that begins with a colour yields an empty text piece first.
    if (pieces_.empty() || pieces_.back().is_colour) pieces_.push_back({});
    pieces_.back().text.append(bytes);
  }
  void colour(int attribute) {
    if (used_ >= kFormatLimit) return;
    pieces_.push_back({true, attribute, {}});
  }
  std::vector<FormatPiece> take() { return std::move(pieces_); }

 private:
  std::vector<FormatPiece> pieces_;
  std::size_t used_ = 0;
};

int colour_index(std::string_view word) {
  static constexpr std::string_view kNames[] = {"black", "blue",    "green", "cyan",
                                                "red",   "magenta", "brown", "grey"};
  for (int i = 0; i < 8; ++i) {
    if (word == kNames[i]) return i;
  }
  if (word == "gray") return 7;
  if (word == "yellow") return 14;
  if (word == "white") return 15;
  return -1;
}

}  // namespace

// Returns the attribute with the foreground in bits 0-3, the background in bits 4-6 and blinking
// in bit 7, or -1 unless the whole description is understood. "Blinking yellow on blue" gives 0x80
// + 14 + (1 << 4) = 0x9E.
int colour_description(std::string_view description) {
  std::vector<std::string> words;
  std::string word;
  for (char c : description) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!word.empty()) words.push_back(std::move(word));
      // The word was moved from, so it is cleared to be surely empty before it is filled again.
      word.clear();
    } else {
      word.push_back(fold_case(c));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  if (words.empty()) return -1;

  // A lone number is the attribute itself: "30" is 0x1E, yellow on blue. Checking the range at
  // each digit keeps a long number from overflowing.
  if (words.size() == 1 && std::isdigit(static_cast<unsigned char>(words[0][0]))) {
    int value = 0;
    for (char c : words[0]) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
      value = value * 10 + (c - '0');
      if (value > 255) return -1;
    }
    return value;
  }

  std::size_t at = 0;
  int attribute = 0;
  if (words[at] == "blinking" || words[at] == "blink") {
    attribute |= 0x80;
    ++at;
  }
  // A colour name, with "light", "bright" or "dark" in front where it has one.
  auto colour = [&](bool background) -> int {
    if (at >= words.size()) return -1;
    int shade = 0;  // +1 light, -1 dark
    if (words[at] == "light" || words[at] == "bright") {
      shade = 1;
      ++at;
    } else if (words[at] == "dark") {
      shade = -1;
      ++at;
    }
    if (at >= words.size()) return -1;
    int index = colour_index(words[at++]);
    if (index < 0) return -1;
    // Light adds 8 to the first seven colours, so "light blue" is 1 + 8 = 9. Where a shade has no
    // meaning it is ignored: "dark red" stays 4 and "light yellow" stays 14.
    if (index == 7 && shade < 0)
      index = 8;  // dark grey
    else if (index < 7 && shade > 0)
      index += 8;  // light blue ... light red
    else if (index == 0 && shade > 0)
      index = 8;
    // A background has three bits; 8 or more, shifted by 4, would set the blinking bit.
    if (background && index > 7) return -1;
    return index;
  };
  const int foreground = colour(false);
  if (foreground < 0) return -1;
  attribute |= foreground;
  if (at < words.size()) {
    if (words[at++] != "on") return -1;
    const int background = colour(true);
    if (background < 0) return -1;
    attribute |= background << 4;
  }
  if (at != words.size()) return -1;
  return attribute;
}

std::vector<FormatPiece> format_pieces(const char* format, va_list args, char delimiter) {
  Pieces out;
  if (!format) return out.take();
  std::string text;
  auto flush = [&] {
    out.text(text);
    text.clear();
  };
  const char* p = format;
  while (*p) {
    if (*p == delimiter && delimiter != '\0') {
      const char* close = p + 1;
      while (*close && *close != delimiter) ++close;
      // Without a closing delimiter this one is plain text, and the scan goes on right after it.
      if (!*close) {
        text.push_back(*p++);
        continue;
      }
      if (close == p + 1) {
        text.push_back(delimiter);
      } else {
        // A description that is not understood disappears: neither a colour nor its words reach
        // the output.
        const int attribute = colour_description(std::string_view(p + 1, close - p - 1));
        if (attribute >= 0) {
          flush();
          out.colour(attribute);
        }
      }
      p = close + 1;
      continue;
    }
    if (*p != '%') {
      text.push_back(*p++);
      continue;
    }

    // A conversion: %[flags][width][.precision][length]conversion, stars read from the
    // arguments. Each conversion takes its own argument with its own type.
    const char* start = p++;
    std::string format_spec = "%";
    while (*p && std::string_view("-+ #0").find(*p) != std::string_view::npos) format_spec += *p++;
    if (*p == '*') {
      // The star's number is written into the rebuilt format: "%*d" with 6 becomes "%6d", and with
      // -6 "%-6d", which aligns left as in C.
      format_spec += std::to_string(va_arg(args, int));
      ++p;
    } else {
      while (std::isdigit(static_cast<unsigned char>(*p))) format_spec += *p++;
    }
    if (*p == '.') {
      format_spec += *p++;
      if (*p == '*') {
        format_spec += std::to_string(va_arg(args, int));
        ++p;
      } else {
        while (std::isdigit(static_cast<unsigned char>(*p))) format_spec += *p++;
      }
    }
    // The length modifier as written: "hh" and "ll" are kept as 'H' and 'q'.
    char length = 0;
    // The doubled letters are tested first; otherwise the second one would be taken for the
    // conversion.
    if ((p[0] == 'h' && p[1] == 'h') || (p[0] == 'l' && p[1] == 'l')) {
      length = p[0] == 'h' ? 'H' : 'q';
      format_spec.append(p, p + 2);
      p += 2;
    } else if (*p && std::string_view("hlLzjt").find(*p) != std::string_view::npos) {
      length = *p;
      format_spec.push_back(*p++);
    }
    const char conversion = *p;
    if (!conversion) {
      text.append(start);  // a lone '%' at the end stays as it is
      break;
    }
    ++p;
    format_spec.push_back(conversion);
    switch (conversion) {
      // No value is read here, and flags or width are dropped: "%5%" gives a single percent sign.
      case '%':
        text.push_back('%');
        break;
      case 'd':
      case 'i':
        // Variadic calls promote char and short to int, so h and hh take the int branch. The
        // modifier stays in format_spec, where the C library narrows the value: 300 under "%hhd"
        // prints 44.
        if (length == 'l')
          append_formatted(text, format_spec, va_arg(args, long));
        else if (length == 'q')
          append_formatted(text, format_spec, va_arg(args, long long));
        else if (length == 'z')
          append_formatted(text, format_spec, va_arg(args, ssize_t));
        else if (length == 'j')
          append_formatted(text, format_spec, va_arg(args, std::intmax_t));
        else if (length == 't')
          append_formatted(text, format_spec, va_arg(args, std::ptrdiff_t));
        else
          append_formatted(text, format_spec, va_arg(args, int));
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        if (length == 'l')
          append_formatted(text, format_spec, va_arg(args, unsigned long));
        else if (length == 'q')
          append_formatted(text, format_spec, va_arg(args, unsigned long long));
        else if (length == 'z')
          append_formatted(text, format_spec, va_arg(args, std::size_t));
        else if (length == 'j')
          append_formatted(text, format_spec, va_arg(args, std::uintmax_t));
        else if (length == 't')
          append_formatted(text, format_spec, va_arg(args, std::ptrdiff_t));
        else
          append_formatted(text, format_spec, va_arg(args, unsigned int));
        break;
      case 'c':
        if (length == 'l')
          append_formatted(text, format_spec, va_arg(args, std::wint_t));
        else
          append_formatted(text, format_spec, va_arg(args, int));
        break;
      case 's':
        if (length == 'l') {
          append_formatted(text, format_spec, va_arg(args, const wchar_t*));
        } else {
          const char* s = va_arg(args, const char*);
          // A null pointer under %s is undefined in C, so a fixed text stands in; width and
          // precision still apply to it.
          append_formatted(text, format_spec, s ? s : "(null)");
        }
        break;
      case 'p':
        append_formatted(text, format_spec, va_arg(args, void*));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (length == 'L')
          append_formatted(text, format_spec, va_arg(args, long double));
        else
          append_formatted(text, format_spec, va_arg(args, double));
        break;
      case 'n':
        // Writing a count through an argument pointer is not offered: the pointer is taken
        // and nothing is written.
        (void)va_arg(args, void*);
        break;
      default:
        text.append(start, static_cast<std::size_t>(p - start));  // unknown: shown as written
        break;
    }
  }
  // Hands over the text after the last colour. An empty format therefore yields one empty piece, a
  // null format none.
  flush();
  return out.take();
}

}  // namespace kram::doorkit
