/*
 * Reads a small file whole and takes its text apart. The bytes from read_small_file can go to
 * split_lines, and a single line to leading_int or the case-blind comparison. Trimming and
 * splitting copy nothing: their views point into the caller's bytes, which must outlive them.
 */
#include "doorkit/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <filesystem>

namespace kram::doorkit {
namespace {
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

char fold_case(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string fold_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = fold_case(c);
  return out;
}

std::string_view trim_blanks(std::string_view bytes) {
  while (!bytes.empty() && is_blank(bytes.front())) bytes.remove_prefix(1);
  while (!bytes.empty() && is_blank(bytes.back())) bytes.remove_suffix(1);
  return bytes;
}

std::vector<std::string_view> split_lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // When no LF is left, end is npos and substr takes all the rest. Blank lines are kept as empty
    // views, so line numbers still match the file: "a\r\n\r\nb" gives "a", "" and "b".
    lines.push_back(trim_blanks(bytes.substr(0, end)));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold_case(a[i]) != fold_case(b[i])) return false;
  }
  return true;
}

// "+12abc" gives 12, while "abc", "-" and "- 5" give nothing, since a digit must follow the sign
// directly.
std::optional<int> leading_int(std::string_view text) {
  text = trim_blanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // The value can pass INT_MAX by one digit at most, which long long holds easily, so
    // "99999999999" ends as INT_MAX. The sign is applied afterwards, which lets "-2147483648" come
    // out exact.
    if (value <= INT_MAX) value = value * 10 + (c - '0');  // stops growing once out of range
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string without_control_bytes(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (!is_control_byte(c)) kept.push_back(c);
  }
  return kept;
}

std::optional<std::string> read_small_file(const std::string& path, std::size_t limit) {
  // Non-blocking, so a FIFO in the file's place cannot hold the open; a regular file ignores it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Windows refuses to open a folder at all; the sysop is told it is a folder all the same.
    const int error = errno;
    std::error_code ignored;
    const bool folder =
        (error == EACCES || error == ENOENT) && std::filesystem::is_directory(path, ignored);
    // Set last, because the folder check may itself change errno.
    errno = folder ? EISDIR : error;
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // errno tells the sysop why: a folder or a device where a file was expected.
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    // close may overwrite errno, so the reason is put back after it.
    errno = error;
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  // Whole buffers are read, so the text can overshoot before it is cut: with a limit of 5000, two
  // full reads give 8192 bytes, trimmed to 5000 below. The caller is not told that anything was
  // cut.
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

}  // namespace kram::doorkit
