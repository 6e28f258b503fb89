#include "doorkit/terminal/kit_format.h"

#include "doorkit/text/letter_case.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>

namespace kram::doorkit {
namespace {

// One conversion, given its own argument type, formatted by the C library.
template <typename T>
void append_formatted(std::string& out, const std::string& directive, T value) {
  char small[128];
  const int n = std::snprintf(small, sizeof small, directive.c_str(), value);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), directive.c_str(), value);
  big.resize(static_cast<std::size_t>(n));
  out += big;
}

class Pieces {
 public:
  void text(std::string_view bytes) {
    if (used_ >= kFormatLimit) return;
    if (bytes.size() > kFormatLimit - used_) bytes = bytes.substr(0, kFormatLimit - used_);
    used_ += bytes.size();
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

// A colour description between two delimiters, p on the first. A delimiter without a partner
// is shown as it stands; two in a row show one. Returns where the format goes on.
const char* take_colour(const char* p, char delimiter, std::string& text, Pieces& out) {
  const char* close = p + 1;
  while (*close && *close != delimiter) ++close;
  if (!*close) {
    text.push_back(*p);
    return p + 1;
  }
  if (close == p + 1) {
    text.push_back(delimiter);
  } else {
    const int attribute =
        colour_description(std::string_view(p + 1, static_cast<std::size_t>(close - p - 1)));
    if (attribute >= 0) {
      out.text(text);
      text.clear();
      out.colour(attribute);
    }
  }
  return close + 1;
}

// One conversion as the format writes it: %[flags][width][.precision][length]letter.
struct Conversion {
  std::string directive = "%";  // for the C library, stars replaced by the numbers they read
  char length = 0;              // the length modifier; "hh" and "ll" kept as 'H' and 'q'
  char letter = 0;              // 0: the format ended inside the conversion
};

// Digits, or a star that takes its number from the arguments.
void parse_count(const char*& p, std::string& directive, va_list& args) {
  if (*p == '*') {
    directive += std::to_string(va_arg(args, int));
    ++p;
    return;
  }
  while (std::isdigit(static_cast<unsigned char>(*p))) directive += *p++;
}

// Reads the conversion that starts after the '%' at p, leaving p past it.
Conversion parse_conversion(const char*& p, va_list& args) {
  Conversion c;
  while (*p && std::string_view("-+ #0").find(*p) != std::string_view::npos) c.directive += *p++;
  parse_count(p, c.directive, args);
  if (*p == '.') {
    c.directive += *p++;
    parse_count(p, c.directive, args);
  }
  if ((p[0] == 'h' && p[1] == 'h') || (p[0] == 'l' && p[1] == 'l')) {
    c.length = p[0] == 'h' ? 'H' : 'q';
    c.directive.append(p, p + 2);
    p += 2;
  } else if (*p && std::string_view("hlLzjt").find(*p) != std::string_view::npos) {
    c.length = *p;
    c.directive.push_back(*p++);
  }
  c.letter = *p;
  if (c.letter) {
    ++p;
    c.directive.push_back(c.letter);
  }
  return c;
}

void format_signed(std::string& text, const Conversion& c, va_list& args) {
  switch (c.length) {
    case 'l':
      return append_formatted(text, c.directive, va_arg(args, long));
    case 'q':
      return append_formatted(text, c.directive, va_arg(args, long long));
    case 'z':
      return append_formatted(text, c.directive, va_arg(args, std::ptrdiff_t));
    case 'j':
      return append_formatted(text, c.directive, va_arg(args, std::intmax_t));
    case 't':
      return append_formatted(text, c.directive, va_arg(args, std::ptrdiff_t));
    default:
      return append_formatted(text, c.directive, va_arg(args, int));
  }
}

void format_unsigned(std::string& text, const Conversion& c, va_list& args) {
  switch (c.length) {
    case 'l':
      return append_formatted(text, c.directive, va_arg(args, unsigned long));
    case 'q':
      return append_formatted(text, c.directive, va_arg(args, unsigned long long));
    case 'z':
      return append_formatted(text, c.directive, va_arg(args, std::size_t));
    case 'j':
      return append_formatted(text, c.directive, va_arg(args, std::uintmax_t));
    case 't':
      return append_formatted(text, c.directive, va_arg(args, std::ptrdiff_t));
    default:
      return append_formatted(text, c.directive, va_arg(args, unsigned int));
  }
}

// Formats one conversion, taking its own argument with its own type; as_written is the
// conversion's text in the format, shown for a letter the formatter does not know.
void format_conversion(std::string& text, const Conversion& c, std::string_view as_written,
                       va_list& args) {
  switch (c.letter) {
    case '%':
      text.push_back('%');
      break;
    case 'd':
    case 'i':
      format_signed(text, c, args);
      break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      format_unsigned(text, c, args);
      break;
    case 'c':
      if (c.length == 'l')
        // wint_t is promoted through the ... (to int where it is narrower).
        append_formatted(text, c.directive,
                         static_cast<std::wint_t>(va_arg(args, decltype(+std::wint_t{}))));
      else
        append_formatted(text, c.directive, va_arg(args, int));
      break;
    case 's':
      if (c.length == 'l') {
        append_formatted(text, c.directive, va_arg(args, const wchar_t*));
      } else {
        const char* s = va_arg(args, const char*);
        append_formatted(text, c.directive, s ? s : "(null)");
      }
      break;
    case 'p':
      append_formatted(text, c.directive, va_arg(args, void*));
      break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (c.length == 'L')
        append_formatted(text, c.directive, va_arg(args, long double));
      else
        append_formatted(text, c.directive, va_arg(args, double));
      break;
    case 'n':
      // Writing a count through an argument pointer is not offered: the pointer is taken
      // and nothing is written.
      (void)va_arg(args, void*);
      break;
    default:
      text.append(as_written);
      break;
  }
}

}  // namespace

int colour_description(std::string_view description) {
  std::vector<std::string> words;
  std::string word;
  for (char c : description) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(fold_case(c));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  if (words.empty()) return -1;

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
    if (index == 7 && shade < 0)
      index = 8;  // dark grey
    else if (index < 7 && shade > 0)
      index += 8;  // light blue ... light red
    else if (index == 0 && shade > 0)
      index = 8;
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
  // A copy of our own, so the helpers can take arguments through a reference on every ABI.
  va_list own;
  va_copy(own, args);
  std::string text;
  const char* p = format;
  while (*p) {
    if (*p == delimiter && delimiter != '\0') {
      p = take_colour(p, delimiter, text, out);
    } else if (*p != '%') {
      text.push_back(*p++);
    } else {
      const char* start = p++;
      const Conversion conversion = parse_conversion(p, own);
      if (!conversion.letter) {
        text.append(start);  // a lone '%' at the end stays as it is
        break;
      }
      format_conversion(text, conversion,
                        std::string_view(start, static_cast<std::size_t>(p - start)), own);
    }
  }
  va_end(own);
  out.text(text);
  return out.take();
}

}  // namespace kram::doorkit
