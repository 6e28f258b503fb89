#include "port/result.h"

#include <cstring>

namespace kram::port {

std::string reason_of(int error) {
  switch (error) {
    case 0:
      return "refused";
    case kNotRegularFile:
      return "Not a regular file";
    case kSymbolicLink:
      return "Is a symbolic link";
    case kHeldTooLong:
      return "held by another program for 20 s";
    case kOtherHardLinks:
      return "has other hard links";
    case kForeignLink:
      return "Is a symbolic link another user owns";
    case kLinkToForeignFile:
      return "Is a symbolic link to a file another user owns";
    default:
      return std::strerror(error);
  }
}

std::string file_problem(std::string_view what, std::string_view path, std::string_view reason) {
  return "cannot " + std::string(what) + " " + std::string(path) + ": " + std::string(reason);
}

Failure worded(int error, std::string_view what, std::string_view full_path) {
  return {error, file_problem(what, full_path, reason_of(error))};
}

}  // namespace kram::port
