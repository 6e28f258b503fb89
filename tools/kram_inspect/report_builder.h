// How a report is put together: its lines, and its problems both shown and kept.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "kram_inspect/inspect.h"

namespace kram::inspect {

class ReportBuilder {
 public:
  void line(std::string_view text) {
    report_.text.append(text);
    report_.text.push_back('\n');
  }
  // A problem at a byte offset of a record file.
  void problem(std::size_t offset, std::string what) {
    line("  !! offset " + std::to_string(offset) + ": " + what);
    report_.problems.push_back({offset, std::move(what)});
  }
  // A problem of a text file's line, named by its number (kept with offset 0).
  void problem_in_line(int number, std::string what) {
    line("  !! line " + std::to_string(number) + ": " + what);
    report_.problems.push_back({0, std::move(what)});
  }
  // A problem its own line names.
  void problem_noted(std::string what) {
    line("  !! " + what);
    report_.problems.push_back({0, std::move(what)});
  }
  Report finish() {
    if (report_.problems.empty()) {
      line("no problems found");
    } else {
      line(std::to_string(report_.problems.size()) + " problem" +
           (report_.problems.size() == 1 ? "" : "s") + " found");
    }
    return std::move(report_);
  }

 private:
  Report report_;
};

inline std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace kram::inspect
