/*
 * Turns error numbers into the words a sysop reads. The short reason_of words the number alone;
 * the longer one adds the folder for two errors and otherwise falls back on the short one. worded
 * puts that reason into a whole line and keeps the number beside it, so callers can still test it.
 */
#include "port/result.h"

#include <cerrno>
#include <cstring>

#include "port/paths.h"
#include "port/user.h"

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
    case kFolderNotWritable:
      return "its folder is not writable by this user";
    default:
      // The kit's own numbers are negative and errno's positive, so the cases above never catch a
      // system error.
      return std::strerror(error);
  }
}

std::string reason_of(int error, std::string_view full_path, std::string_view folder_name) {
  // For "/bbs/kram/log" and "door folder" this starts "the door folder /bbs/kram/ is not writable
  // by".
  if (error == kFolderNotWritable) {
    return "the " + std::string(folder_name) + " " + folder_of(full_path) + " is not writable by " +
           user_name();
  }
  if (error == ENOLCK) {
    // The door holds every file under a record lock on nodes 1 and up.
    return reason_of(error) + ": the file system of " + folder_of(full_path) +
           " takes no POSIX record locks (a network mount without lock support?)";
  }
  return reason_of(error);
}

std::string file_problem(std::string_view what, std::string_view path, std::string_view reason) {
  return "cannot " + std::string(what) + " " + std::string(path) + ": " + std::string(reason);
}

Failure worded(int error, std::string_view what, std::string_view full_path) {
  return {error, file_problem(what, full_path, reason_of(error, full_path))};
}

}  // namespace kram::port
