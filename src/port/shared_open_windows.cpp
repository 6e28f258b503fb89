#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "port/errors_windows.h"
#include "port/files.h"
#include "port/shared_open.h"

namespace kram::port {
namespace {

// Why a path is not a host file the module may use, or 0, by what the system says of it
// before the open: a folder, or (for a file to be written) a symbolic link or other reparse
// point, which whoever may write in the folder could point anywhere. Hard links, which can
// point there as well, are told by the open file (check_single_link).
int refusal_before_open(const std::string& path, bool writes) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;  // the open itself tells
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  if (writes && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return kSymbolicLink;
  return 0;
}

// The handle wrapped in a C runtime descriptor, in binary (the stream does its own text
// translation), appending at the end before every write when asked. Handles from CreateFile
// are not inherited by child programs.
Result<int> open_handle(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                        bool append) {
  if (const int refused = refusal_before_open(path, (access & GENERIC_WRITE) != 0)) {
    return Failure{refused, {}};
  }
  const HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const int error = errno_of(GetLastError());
    return Failure{disposition == OPEN_EXISTING ? error : creation_refusal(error, path), {}};
  }
  int flags = append ? _O_APPEND : 0;
  if (!(access & GENERIC_WRITE)) flags |= _O_RDONLY;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
  if (fd < 0) {
    CloseHandle(h);
    return Failure{EMFILE, {}};
  }
  // Looked at on the open file, before anything is written or emptied.
  const Result<void> usable =
      check_regular(fd, (access & GENERIC_WRITE) ? FileUse::Write : FileUse::Read);
  if (!usable) {
    _close(fd);
    return usable.failure();
  }
  return fd;
}

// Cuts the file behind fd to nothing.
Result<int> emptied(int fd) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) {
    const int error = errno_of(GetLastError());
    _close(fd);
    return Failure{error, {}};
  }
  return fd;
}

}  // namespace

Result<int> open_plain(const std::string& path, const StreamMode& m) {
  // The plain path shares reading and writing, as the standard stream open does; a file that
  // another program holds against this open (a writer against anyone, a reader against a
  // writer) refuses it at once with a sharing violation.
  DWORD access = 0;
  if (m.can_read()) access |= GENERIC_READ;
  if (m.can_write()) access |= GENERIC_WRITE;
  const DWORD disposition = m.kind == 'r' ? OPEN_EXISTING : OPEN_ALWAYS;
  Result<int> opened =
      open_handle(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition, m.kind == 'a');
  if (!opened || m.kind != 'w') return opened;
  return emptied(*opened);
}

SharedOpener::SharedOpener(const std::string& path, const StreamMode& m, OpenFor operation)
    : path_(path), mode_(m), operation_(operation) {}

SharedOpener::~SharedOpener() = default;  // nothing is kept between attempts here

Result<int> SharedOpener::attempt() {
  const std::string& path = path_;
  const StreamMode& m = mode_;
  const OpenFor operation = operation_;
  // The DOS share modes: an open that only reads denies writing and shares reading, so readers
  // never wait for each other; any other opens for reading and writing and shares nothing, so
  // no other open of the file, in this program or another, gets in until it is closed.
  const bool only_reads = !m.can_write() && operation == OpenFor::Plain;
  const DWORD access = only_reads ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD share = only_reads ? FILE_SHARE_READ : 0;
  const DWORD disposition = operation == OpenFor::Plain ? OPEN_EXISTING : OPEN_ALWAYS;
  Result<int> opened = open_handle(path, access, share, disposition, operation == OpenFor::Append);
  // Emptied only once held: a node still waiting must not cut a file another holds.
  if (!opened || operation != OpenFor::Truncate) return opened;
  return emptied(*opened);
}

}  // namespace kram::port
