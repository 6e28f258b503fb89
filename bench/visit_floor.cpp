// The floor a visit is measured against: the file I/O a visit needs and nothing else, in the
// fewest calls, linked statically. visit_bench hands it what the traced visit did:
//
//   visit_floor --version                     a static hello-world, for the start-up figure
//   visit_floor [--lock] WRITES BYTES OPEN... reads a key before each write but the first, and
//                                             opens the files in order: r:PATH read whole,
//                                             a:PATH appended to, u:PATH read and rewritten
//
// Each file is one open, one look (fstat), the lock on a locking node, the reads or the write,
// and the close; the screens are WRITES writes to standard output, BYTES in all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

char g_buffer[1 << 16];

void use_file(const char* spec, bool lock) {
  const char kind = spec[0];
  const char* path = spec + 2;
  const int flags = kind == 'r' ? O_RDONLY : kind == 'a' ? O_RDWR | O_CREAT | O_APPEND : O_RDWR;
  const int fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return;
  struct stat st {};
  fstat(fd, &st);
  if (lock) {
    struct flock whole {};
    whole.l_type = kind == 'r' ? F_RDLCK : F_WRLCK;
    fcntl(fd, F_OFD_SETLK, &whole);
  }
  if (kind == 'a') {
    if (write(fd, g_buffer, 64) < 0) std::exit(1);
  } else {
    const ssize_t got = read(fd, g_buffer, sizeof g_buffer);
    if (kind == 'u' && write(fd, g_buffer, got > 0 ? static_cast<size_t>(got) : 41) < 0) {
      std::exit(1);
    }
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    static const char kLine[] = "kram 1.01\n";
    return write(1, kLine, sizeof kLine - 1) < 0;
  }
  int at = 1;
  const bool lock = at < argc && std::strcmp(argv[at], "--lock") == 0;
  if (lock) ++at;
  if (argc - at < 2) return 2;
  const long writes = std::atol(argv[at]);
  const long bytes = std::atol(argv[at + 1]);
  at += 2;
  const int files = argc - at;
  // The files spread over the screens as a visit spreads them: each screen's reads before it.
  int next_file = 0;
  for (long w = 0; w < writes; ++w) {
    char key;
    if (w > 0 && read(0, &key, 1) != 1) break;
    const int until = static_cast<int>(files * (w + 1) / writes);
    for (; next_file < until; ++next_file) use_file(argv[at + next_file], lock);
    long size = bytes / writes + (w < bytes % writes ? 1 : 0);
    while (size > 0) {
      const long chunk = size < static_cast<long>(sizeof g_buffer) ? size : sizeof g_buffer;
      if (write(1, g_buffer, static_cast<size_t>(chunk)) < 0) return 1;
      size -= chunk;
    }
  }
  for (; next_file < files; ++next_file) use_file(argv[at + next_file], lock);
  return 0;
}
