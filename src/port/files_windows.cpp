#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "port/files.h"
#include "port/folders.h"

namespace kram::port {
namespace {

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

long read_file(int fd, void* data, std::size_t size) {
  return _read(fd, data, static_cast<unsigned>(size));
}

long read_at(int fd, void* data, std::size_t size, std::int64_t offset) {
  const std::int64_t at = _lseeki64(fd, 0, SEEK_CUR);
  if (at < 0 || _lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  const int n = _read(fd, data, static_cast<unsigned>(size));
  _lseeki64(fd, at, SEEK_SET);
  return n;
}

long write_file(int fd, const void* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}

std::int64_t seek_file(int fd, std::int64_t offset, int whence) {
  const std::int64_t at = _lseeki64(fd, offset, whence);
  return at < 0 ? -1 : at;
}

std::int64_t file_size(int fd) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_of(fd), &size)) return -1;
  return static_cast<std::int64_t>(size.QuadPart);
}

bool truncate_file(int fd, std::int64_t length) {
  return _chsize_s(fd, length) == 0;
}

void close_file(int fd) {
  if (fd >= 0) _close(fd);
}

Result<void> check_regular(int fd, FileUse use) {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return Failure{EBADF, {}};
  // A device (NUL, CON, a COM port) or a pipe is no file the door may use.
  if (GetFileType(h) != FILE_TYPE_DISK) return Failure{kNotRegularFile, {}};
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return {};
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Failure{EISDIR, {}};
  if (use == FileUse::Write && info.nNumberOfLinks > 1) return Failure{kOtherHardLinks, {}};
  return {};
}

bool path_missing(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

int creation_refusal(int error, const std::string& path) {
  if (error != EACCES && error != EPERM && error != EROFS) return error;
  // Access denied with no file there: the folder refused the new file, not a read-only one.
  return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? kFolderNotWritable : error;
}

Result<int> open_to_read(const std::string& path) {
  const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd >= 0) return fd;
  // Windows refuses to open a folder at all; the sysop is told it is a folder all the same.
  const int error = errno;
  return Failure{(error == EACCES || error == ENOENT) && is_folder(path) ? EISDIR : error, {}};
}

namespace {

// Whether two handles reach one object of the system, where the system can tell (Windows 10
// and later; looked up at run time, so the program still starts on a system without it).
enum class SameObject { Yes, No, Unknown };
SameObject same_object(HANDLE a, HANDLE b) {
  using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
  static const Compare compare = [] {
    const HMODULE base = GetModuleHandleA("kernelbase.dll");
    return base ? reinterpret_cast<Compare>(
                      reinterpret_cast<void*>(GetProcAddress(base, "CompareObjectHandles")))
                : nullptr;
  }();
  if (!compare) return SameObject::Unknown;
  return compare(a, b) ? SameObject::Yes : SameObject::No;
}

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return GetConsoleMode(h, &mode) != 0;
}

}  // namespace

bool same_file(int a, int b) {
  const HANDLE ha = handle_of(a);
  const HANDLE hb = handle_of(b);
  if (ha == INVALID_HANDLE_VALUE || hb == INVALID_HANDLE_VALUE) return false;
  if (ha == hb) return true;
  const DWORD type = GetFileType(ha);
  if (type != GetFileType(hb)) return false;
  // A program has one console at most: two console handles are the one window.
  if (type == FILE_TYPE_CHAR && is_console(ha) && is_console(hb)) return true;
  const SameObject object = same_object(ha, hb);
  if (object == SameObject::Yes) return true;
  if (type == FILE_TYPE_DISK) {
    // Two opens of one file are two objects: the file's own number tells.
    BY_HANDLE_FILE_INFORMATION ia;
    BY_HANDLE_FILE_INFORMATION ib;
    return GetFileInformationByHandle(ha, &ia) && GetFileInformationByHandle(hb, &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
  }
  // Two pipes (or devices) the system cannot tell apart are taken as one: a message must not
  // reach the caller's line on a guess.
  return object == SameObject::Unknown;
}

}  // namespace kram::port
