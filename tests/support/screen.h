// A small ANSI-BBS terminal for tests: it plays the bytes the program sends onto a grid of
// cells (character and PC attribute), so a test can check columns and colours, and writes a
// readable trace where every change of the effective attribute shows as {n}.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kram::testing {

struct Cell {
  char ch = ' ';
  int attr = 7;
};

class Screen {
 public:
  explicit Screen(int columns = 80) : columns_(columns) {}
  void feed(std::string_view bytes);

  // Rows grow as lines are written; row 0 is the first line ever written.
  int row_count() const { return static_cast<int>(rows_.size()); }
  // The characters of a row, trailing blanks removed.
  std::string text(int row) const;
  const Cell& cell(int row, int column) const;  // column 0-based
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  int attribute() const { return attr_; }
  // The first row at or after from whose text contains needle, or -1.
  int find_row(std::string_view needle, int from = 0) const;

 private:
  void put(char c);
  void sgr(const std::vector<int>& params);
  std::vector<std::vector<Cell>> rows_;
  int columns_;
  int row_ = 0, column_ = 0;
  int attr_ = 7;
};

// The bytes with every SGR sequence taken out and a {n} marker (the PC attribute, decimal)
// written wherever the effective attribute changes. Other escape sequences stay as they are.
std::string attr_trace(std::string_view ansi_bytes, int start_attr = -1);

}  // namespace kram::testing
