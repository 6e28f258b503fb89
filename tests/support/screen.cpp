#include "support/screen.h"

#include <vterm.h>

#include <map>
#include <utility>

#include "support/cp437_glyphs.h"

namespace kram::test {
namespace {

// The program sends CP437. A caller's terminal behind a CP437 translator receives the C0
// controls as controls and every other byte as its glyph, so that is how libvterm is fed: the
// controls as they are (CAN must still cancel a sequence, ESC begin one), the high bytes as
// their glyphs from the tests' own chart (not the program's converter, so a glyph the program
// gets wrong on the sysop's UTF-8 console reads back wrong). Cells are turned back into CP437
// with the same chart.
std::string feedable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      out.append(cp437_high_glyph(b));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::uint32_t first_code_point(const std::string& utf8) {
  const auto b0 = static_cast<unsigned char>(utf8[0]);
  if (b0 < 0x80) return b0;
  if (b0 < 0xe0) return ((b0 & 0x1f) << 6) | (utf8[1] & 0x3f);
  return ((b0 & 0x0f) << 12) | ((utf8[1] & 0x3f) << 6) | (utf8[2] & 0x3f);
}

char cp437_of(std::uint32_t code_point) {
  static const std::map<std::uint32_t, char> table = [] {
    std::map<std::uint32_t, char> t;
    for (int b = 0x20; b < 0x7f; ++b) t[static_cast<std::uint32_t>(b)] = static_cast<char>(b);
    for (int b = 0x80; b <= 0xff; ++b) {
      t[first_code_point(cp437_high_glyph(static_cast<unsigned char>(b)))] = static_cast<char>(b);
    }
    return t;
  }();
  if (code_point == 0) return ' ';  // a cell never written
  const auto it = table.find(code_point);
  return it == table.end() ? '?' : it->second;
}

// ANSI colour order (red 1, blue 4) against the PC's (blue 1, red 4).
int pc_colour(int ansi) {
  return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

// A PC attribute from libvterm's pen: bold is the bright half of the foreground, as on a BBS
// terminal; colours 90 to 97 are bright too.
int pc_attribute(const VTermColor& fg, const VTermColor& bg, bool bold, bool blink, bool reverse) {
  auto index = [](const VTermColor& c, int fallback) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return fallback;
    if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;  // no PC colour: the attribute fails any check
    return static_cast<int>(c.indexed.idx);
  };
  int f = index(fg, 7);
  int b = index(bg, 0);
  if (reverse) std::swap(f, b);
  if (f < 0 || b < 0 || f > 15 || b > 15) return -1;
  const int fore = f >= 8 ? (pc_colour(f - 8) | 8) : pc_colour(f) | (bold ? 8 : 0);
  const int back = b >= 8 ? pc_colour(b - 8) : pc_colour(b);
  return fore | (back << 4) | (blink ? 0x80 : 0);
}

Cell cell_of(const VTermScreenCell& c) {
  return Cell{cp437_of(c.chars[0]),
              pc_attribute(c.fg, c.bg, c.attrs.bold, c.attrs.blink, c.attrs.reverse)};
}

int pen_attribute(VTermState* state) {
  VTermValue fg, bg, bold, blink, reverse;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &fg);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &bold);
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &blink);
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &reverse);
  return pc_attribute(fg.color, bg.color, bold.boolean, blink.boolean, reverse.boolean);
}

}  // namespace

struct Screen::Terminal {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  std::vector<std::vector<Cell>> scrolled;  // lines pushed off the top, oldest first
  std::string title;
  VTermScreenCallbacks callbacks{};

  Terminal(int rows, int columns, bool utf8 = true) {
    vt = vterm_new(rows, columns);
    // Before the reset, which settles how the bytes are read.
    vterm_set_utf8(vt, utf8 ? 1 : 0);
    screen = vterm_obtain_screen(vt);
    state = vterm_obtain_state(vt);
    callbacks.sb_pushline = [](int cols, const VTermScreenCell* cells, void* user) {
      auto* self = static_cast<Terminal*>(user);
      std::vector<Cell> line;
      for (int i = 0; i < cols; ++i) line.push_back(cell_of(cells[i]));
      self->scrolled.push_back(std::move(line));
      return 1;
    };
    callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_TITLE) static_cast<Terminal*>(user)->title = value->string;
      return 1;
    };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Terminal() { vterm_free(vt); }

  void write(std::string_view bytes) {
    const std::string in = feedable(bytes);
    vterm_input_write(vt, in.data(), in.size());
  }
  VTermPos cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(state, &pos);
    return pos;
  }
};

Screen::Screen(int columns, int rows, Reads reads)
    : term_(std::make_unique<Terminal>(rows, columns, reads == Reads::Utf8)),
      columns_(columns),
      rows_(rows) {}
Screen::~Screen() = default;

void Screen::feed(std::string_view bytes) {
  term_->write(bytes);
  vterm_screen_flush_damage(term_->screen);
}

void Screen::feed_utf8(std::string_view bytes) {
  vterm_input_write(term_->vt, bytes.data(), bytes.size());
  vterm_screen_flush_damage(term_->screen);
}

void Screen::feed_8bit(std::string_view bytes) {
  vterm_input_write(term_->vt, bytes.data(), bytes.size());
  vterm_screen_flush_damage(term_->screen);
}

std::string Screen::title() const {
  return term_->title;
}

int Screen::row_count() const {
  return cursor_row() + 1;
}

Cell Screen::visible_cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return Cell{};
  VTermScreenCell c;
  if (!vterm_screen_get_cell(term_->screen, VTermPos{row, column}, &c)) return Cell{};
  return cell_of(c);
}

Cell Screen::cell(int row, int column) const {
  const int scrolled = static_cast<int>(term_->scrolled.size());
  if (row < 0 || column < 0 || column >= columns_) return Cell{};
  if (row < scrolled) return term_->scrolled[row][column];
  return visible_cell(row - scrolled, column);
}

std::string Screen::text(int row) const {
  std::string out;
  for (int column = 0; column < columns_; ++column) out.push_back(cell(row, column).ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Screen::visible_text(int row) const {
  return text(row + static_cast<int>(term_->scrolled.size()));
}

int Screen::cursor_row() const {
  return static_cast<int>(term_->scrolled.size()) + term_->cursor().row;
}

int Screen::cursor_column() const {
  return term_->cursor().col;
}

int Screen::attribute() const {
  return pen_attribute(term_->state);
}

int Screen::find_row(std::string_view needle, int from) const {
  for (int row = from < 0 ? 0 : from; row < row_count(); ++row) {
    if (text(row).find(needle) != std::string::npos) return row;
  }
  return -1;
}

namespace {

// The length of the SGR sequence ("ESC [ digits and semicolons m") at bytes[i], or 0.
std::size_t sgr_length(std::string_view bytes, std::size_t i) {
  if (i + 2 >= bytes.size() || bytes[i] != '\x1b' || bytes[i + 1] != '[') return 0;
  for (std::size_t j = i + 2; j < bytes.size(); ++j) {
    const char c = bytes[j];
    if (c == 'm') return j - i + 1;
    if (!(c >= '0' && c <= '9') && c != ';') return 0;
  }
  return 0;
}

void mark(std::string& out, int attr) {
  out.push_back('{');
  out.append(std::to_string(attr));
  out.push_back('}');
}

std::string sgr_for(int attr) {
  static const int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string s = "\x1b[0";
  if (attr & 8) s += ";1";
  if (attr & 0x80) s += ";5";
  s += ";3" + std::to_string(ansi_of_pc[attr & 7]);
  s += ";4" + std::to_string(ansi_of_pc[(attr >> 4) & 7]) + "m";
  return s;
}

}  // namespace

std::string attr_trace(std::string_view bytes, int start_attr) {
  Screen::Terminal term(25, 80);
  if (start_attr >= 0) term.write(sgr_for(start_attr));
  std::string out;
  int attr = start_attr;
  int shown = start_attr;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t n = sgr_length(bytes, i);
    if (n) {
      term.write(bytes.substr(i, n));
      attr = pen_attribute(term.state);
      i += n - 1;
      continue;
    }
    if (attr != shown) {
      mark(out, attr);
      shown = attr;
    }
    term.write(bytes.substr(i, 1));
    out.push_back(bytes[i]);
  }
  if (attr != shown) mark(out, attr);
  return out;
}

}  // namespace kram::test
