// The floor a visit is measured against: the file I/O a visit needs and nothing else, in the
// fewest calls, linked statically. visit_bench hands it what the traced visit did:
//
//   visit_floor --version          a static hello-world, for the start-up figure
//   visit_floor [--lock | --query] [--pause MS] SCREENS OPEN...
//                                  SCREENS is the byte count of each screen, comma-separated:
//                                  a key is read before each screen but the first. The files
//                                  are opened in order, spread over the screens: r:PATH read
//                                  whole, a:PATH appended to, u:PATH read and rewritten.
//
// Each file is one open, one look (fstat), the reads or the write, and the close. What the
// door's rules require beyond the I/O itself is added by the options: --lock takes each file's lock
// (a locking node), --query asks whether another program holds it (nodes 0 and 1, which
// refuse such a file at once), and --pause ends with one wait of MS milliseconds (the
// farewell's pause).
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

char g_buffer[1 << 16];

enum class Sharing { None, Lock, Query };

void use_file(const char* entry, Sharing sharing) {
  const char kind = entry[0];
  const char* path = entry + 2;
  const int flags = kind == 'r' ? O_RDONLY : kind == 'a' ? O_RDWR | O_CREAT | O_APPEND : O_RDWR;
  const int fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return;
  struct stat st {};
  fstat(fd, &st);
  if (sharing != Sharing::None) {
    struct flock whole {};
    whole.l_type = kind == 'r' ? F_RDLCK : F_WRLCK;
    fcntl(fd, sharing == Sharing::Lock ? F_OFD_SETLK : F_OFD_GETLK, &whole);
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

bool write_screen(long size) {
  while (size > 0) {
    const long chunk = size < static_cast<long>(sizeof g_buffer) ? size : sizeof g_buffer;
    if (write(1, g_buffer, static_cast<size_t>(chunk)) < 0) return false;
    size -= chunk;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    static const char kLine[] = "kram 1.01\n";
    return write(1, kLine, sizeof kLine - 1) < 0;
  }
  int at = 1;
  Sharing sharing = Sharing::None;
  long pause_ms = 0;
  for (; at < argc && argv[at][0] == '-'; ++at) {
    if (std::strcmp(argv[at], "--lock") == 0) sharing = Sharing::Lock;
    if (std::strcmp(argv[at], "--query") == 0) sharing = Sharing::Query;
    if (std::strcmp(argv[at], "--pause") == 0 && at + 1 < argc) pause_ms = std::atol(argv[++at]);
  }
  if (at >= argc) return 2;
  long screens[64];
  long count = 0;
  for (char* p = argv[at++]; *p && count < 64;) {
    screens[count++] = std::strtol(p, &p, 10);
    if (*p == ',') ++p;
  }
  const int files = argc - at;
  // The files spread over the screens as a visit spreads them: each screen's reads before it.
  int next_file = 0;
  for (long s = 0; s < count; ++s) {
    char key;
    if (s > 0 && read(0, &key, 1) != 1) break;
    const int until = static_cast<int>(files * (s + 1) / count);
    for (; next_file < until; ++next_file) use_file(argv[at + next_file], sharing);
    if (!write_screen(screens[s])) return 1;
  }
  for (; next_file < files; ++next_file) use_file(argv[at + next_file], sharing);
  if (pause_ms > 0) {
    const timespec pause{pause_ms / 1000, (pause_ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
  }
  return 0;
}
