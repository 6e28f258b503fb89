#include "support/screen.h"

#include <string>

namespace kram::testing {
namespace {
int pc_from_ansi(int index) { return ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2); }

int apply_sgr(int attr, const std::vector<int>& params) {
  if (params.empty()) return 7;
  for (int p : params) {
    if (p == 0) attr = 7;
    else if (p == 1) attr |= 8;
    else if (p == 5) attr |= 0x80;
    else if (p >= 30 && p <= 37) attr = (attr & ~7) | pc_from_ansi(p - 30);
    else if (p >= 40 && p <= 47) attr = (attr & ~0x70) | (pc_from_ansi(p - 40) << 4);
  }
  return attr;
}

// Parses "ESC [ params final" at bytes[i]; returns the length, 0 when it is not complete.
std::size_t parse_csi(std::string_view bytes, std::size_t i, std::vector<int>& params,
                      char& final_byte) {
  if (i + 1 >= bytes.size() || bytes[i] != '\x1b' || bytes[i + 1] != '[') return 0;
  params.clear();
  std::size_t j = i + 2;
  int value = -1;
  while (j < bytes.size()) {
    char c = bytes[j];
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == ';') {
      params.push_back(value < 0 ? 0 : value);
      value = -1;
    } else if (c >= 0x40 && c <= 0x7e) {
      if (value >= 0) params.push_back(value);
      final_byte = c;
      return j - i + 1;
    } else if (c != '?' && c != '!') {
      return 0;
    }
    ++j;
  }
  return 0;
}
}  // namespace

void Screen::put(char c) {
  while (static_cast<int>(rows_.size()) <= row_) rows_.emplace_back(columns_);
  rows_[row_][column_] = Cell{c, attr_};
  if (++column_ >= columns_) {
    column_ = 0;
    ++row_;
  }
}

void Screen::feed(std::string_view bytes) {
  std::vector<int> params;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1b') {
      char final_byte = 0;
      const std::size_t n = parse_csi(bytes, i, params, final_byte);
      if (n) {
        if (final_byte == 'm') {
          attr_ = apply_sgr(attr_, params);
        } else if (final_byte == 'K') {
          while (static_cast<int>(rows_.size()) <= row_) rows_.emplace_back(columns_);
          for (int col = column_; col < columns_; ++col) rows_[row_][col] = Cell{' ', attr_};
        }
        i += n - 1;
        continue;
      }
    }
    switch (c) {
      case '\n': ++row_; break;
      case '\r': column_ = 0; break;
      case '\b': if (column_ > 0) --column_; break;
      default: put(c); break;
    }
  }
  while (static_cast<int>(rows_.size()) <= row_) rows_.emplace_back(columns_);
}

std::string Screen::text(int row) const {
  if (row < 0 || row >= row_count()) return {};
  std::string out;
  for (const Cell& cell : rows_[row]) out.push_back(cell.ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

const Cell& Screen::cell(int row, int column) const {
  static const Cell blank{};
  if (row < 0 || row >= row_count() || column < 0 || column >= columns_) return blank;
  return rows_[row][column];
}

int Screen::find_row(std::string_view needle, int from) const {
  for (int row = from; row < row_count(); ++row) {
    if (text(row).find(needle) != std::string::npos) return row;
  }
  return -1;
}

namespace {
void mark(std::string& out, int attr) {
  out.push_back('{');
  out.append(std::to_string(attr));
  out.push_back('}');
}
}  // namespace

std::string attr_trace(std::string_view bytes, int start_attr) {
  std::string out;
  std::vector<int> params;
  int attr = start_attr;
  int shown = start_attr;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char final_byte = 0;
    const std::size_t n = bytes[i] == '\x1b' ? parse_csi(bytes, i, params, final_byte) : 0;
    if (n && final_byte == 'm') {
      attr = apply_sgr(attr < 0 ? 7 : attr, params);
      i += n - 1;
      continue;
    }
    if (attr != shown) {
      mark(out, attr);
      shown = attr;
    }
    if (n) {
      out.append(bytes.substr(i, n));
      i += n - 1;
    } else {
      out.push_back(bytes[i]);
    }
  }
  if (attr != shown) mark(out, attr);
  return out;
}

}  // namespace kram::testing
