// The one way a failure travels: the system's error number and, once code that knows what the
// file is for has worded it, the sysop's line. Returned with the value it stands in for, never
// left in the global errno for a caller to fetch after other calls may have changed it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kram::port {

// Error numbers of our own, beside errno's, for refusals the system has no number for.
inline constexpr int kNotRegularFile = -1001;     // a FIFO, device or socket where a file belongs
inline constexpr int kSymbolicLink = -1002;       // a file the door writes reached through a link
inline constexpr int kHeldTooLong = -1003;        // held by another program beyond the wait
inline constexpr int kOtherHardLinks = -1004;     // a file the door writes that other names share
inline constexpr int kForeignLink = -1005;        // the log reached through another user's link
inline constexpr int kLinkToForeignFile = -1006;  // the log's link leads to another user's file
// A file that is not there and may not be made: its folder refuses this user. Never waited
// for, as no other program's hold will end it.
inline constexpr int kFolderNotWritable = -1007;

struct Failure {
  int error = 0;        // errno's number on every system, or one of the numbers above
  std::string problem;  // the sysop's line; empty until worded
};

// The system's words for an error ("No such file or directory"), or ours for our numbers.
std::string reason_of(int error);
// The system's words for an error met on the file at full_path, or ours: a folder that refuses
// a new file is named with the user it refuses ("the folder /bbs/doors/kram/ is not writable
// by bbs"), called by the name the caller gives it ("door folder").
std::string reason_of(int error, std::string_view full_path,
                      std::string_view folder_name = "folder");
// "cannot <what> <path>: <reason>", the line a sysop reads.
std::string file_problem(std::string_view what, std::string_view path, std::string_view reason);
// A failure worded for the sysop: what was tried on which file (named in full), and why.
Failure worded(int error, std::string_view what, std::string_view full_path);

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}              // NOLINT: a value is a success
  Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT
  explicit operator bool() const { return value_.has_value(); }
  bool ok() const { return value_.has_value(); }
  bool has_value() const { return value_.has_value(); }
  template <typename U>
  T value_or(U&& fallback) const {
    return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
  }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Only meaningful when there is no value.
  const Failure& failure() const { return failure_; }
  int error() const { return failure_.error; }

 private:
  std::optional<T> value_;
  Failure failure_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}  // NOLINT
  explicit operator bool() const { return !failed_; }
  bool ok() const { return !failed_; }
  const Failure& failure() const { return failure_; }
  int error() const { return failure_.error; }

 private:
  bool failed_ = false;
  Failure failure_;
};

}  // namespace kram::port
