// Every file the module opens goes through these opens.
//
// - The locked path (HostFiles says which nodes take it): the file is held from open to close
//   by a whole-file record lock on the open file. An open that only reads ("r" without "+")
//   takes a shared read lock on a read-only descriptor, so readers never wait for each other,
//   only for a writer; every other open is read-write and held exclusively. On the locked path
//   the operation alone decides creating, emptying and appending; the mode string only says
//   whether the stream reads, writes, and translates.
// - The wait: an open that finds the file held, or is refused access to a file that is there,
//   retries until 20 seconds have passed on the whole-second clock, with kit_tick between
//   attempts (up to doorkit::kTickWaitMs each; a 10 ms pause before the kit has started,
//   ending the program as the kit would for a signal that came in); the time counts as the
//   door's own wait, not as the caller's silence, and its start and end are lines of the log.
//   A retry asks only for the hold again, on the descriptor the first attempt opened
//   (port::SharedOpener). Any other failure gives none at once.
// - The plain path: the file is opened by the mode string, once, taking no hold; a file that
//   another program holds against it is refused at once.
// - Only regular files are used: a FIFO or a device never blocks an open and is refused, and
//   a file the open may write is never reached through a symbolic link as its last component.
//   Such a file counts as one that cannot be opened.
// - A failed open returns its reason (port/result.h): the system's error, kHeldTooLong for a
//   file held beyond the wait, EAGAIN for one held against a plain open, EINVAL for a mode
//   string that means nothing, EISDIR for a folder, and the port layer's numbers for a file
//   that is not a regular one, a symbolic link refused, or a file the folder refuses to make
//   (kFolderNotWritable, never waited for).
// - Streams translate line ends as MS-DOS text streams do unless the mode string holds "b":
//   reading drops the CR of each CR LF and stops at Ctrl-Z, writing turns LF into CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "port/result.h"
#include "port/shared_open.h"

namespace kram {

// The byte that ends a text file for MS-DOS readers.
inline constexpr unsigned char kCtrlZ = 0x1A;

class SharedFile {
 public:
  SharedFile(SharedFile&& other) noexcept;
  SharedFile& operator=(SharedFile&& other) noexcept;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();  // closes like shared_close

  // As fgets with a buffer of capacity bytes: up to capacity - 1 characters, through the next
  // line feed. False when nothing could be read (end of file or error), and line is then left
  // as it was, as fgets leaves its buffer; a capacity below 2 reads nothing.
  bool read_line(std::string& line, std::size_t capacity);
  // As fread: up to size bytes; returns the count read.
  std::size_t read(void* data, std::size_t size);
  // As fwrite of all the bytes (text mode writes LF as CR LF); returns the bytes of the
  // caller's text that reached the file. Nothing is held back: a write goes to the file
  // before this returns, so a short count is the whole story of a failed write and there is
  // no flush to check.
  std::size_t write(std::string_view bytes);
  // Positions are offsets in the file's bytes, in text mode too (a CR LF counts two).
  bool seek(std::int64_t offset, int whence);  // SEEK_SET, SEEK_CUR, SEEK_END
  std::int64_t tell();
  std::int64_t size();
  // Cuts the file to length bytes.
  bool truncate(std::int64_t length);
  // Cuts the file to from bytes and writes bytes after them, all of them or none: a write
  // that does not land whole is cut back to from. The host reads records and items whole, so
  // half of one would misplace everything after it. length is the file's size as the caller
  // has just asked it (size()), the file being held or the node's alone meanwhile.
  bool write_whole_from(std::int64_t from, std::string_view bytes, std::int64_t length);
  int fd() const { return fd_; }

 private:
  friend port::Result<SharedFile> open_shared_file(const std::string&, std::string_view,
                                                   port::OpenFor, Sharing);
  friend void shared_close(SharedFile&& file);
  SharedFile(int fd, bool text, bool can_read, bool can_write);
  void close_now();
  int next_char();         // the next character as the stream delivers it, or -1 at the end
  bool fill();             // reads more, keeping what is still unread
  bool drop_read_ahead();  // puts the descriptor back where the caller stands

  int fd_ = -1;
  bool text_ = false;
  bool can_read_ = false;
  bool can_write_ = false;
  std::string read_buffer_;  // raw bytes read ahead of the caller
  std::size_t read_pos_ = 0;
  bool at_ctrl_z_ = false;
  bool at_end_ = false;  // the last read met the file's end
};

port::Result<SharedFile> shared_open(const std::string& path, std::string_view mode,
                                     Sharing sharing);
port::Result<SharedFile> shared_open_append(const std::string& path, std::string_view mode,
                                            Sharing sharing);
port::Result<SharedFile> shared_open_truncate(const std::string& path, std::string_view mode,
                                              Sharing sharing);
void shared_close(SharedFile&& file);

// The rest of the file from where it stands, as the stream delivers it.
std::string read_to_end(SharedFile& file);
// The whole file as a stream opened with mode delivers it, opened and closed by the shared
// open (so on the locked path under the door's hold).
port::Result<std::string> read_whole_file(const std::string& path, std::string_view mode,
                                          Sharing sharing);

// The sysop's line for a failed open of path: "cannot <what> <full path>: <reason>"; a folder
// that refuses a new file is called by folder_name ("the host folder /bbs/kennelia/ is not
// writable by bbs").
std::string failed_open_problem(std::string_view what, const std::string& path,
                                const port::Failure& failure,
                                std::string_view folder_name = "host folder");

}  // namespace kram
