// The processor time a node spends while it waits 20 seconds for a file that another node
// holds: the wait ticks the kit, whose pass sleeps on the line, and retries the lock alone, so
// the share of one core must stay under 0.25%. The wake-ups are the process's voluntary
// context switches in the same run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "doorkit/line/connection.h"
#include "doorkit/testing/kit_testing.h"
#include "host/shared_file.h"

namespace {

constexpr int kHoldSeconds = 20;
constexpr double kGoalPercent = 0.25;

long wake_ups() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
  char folder[] = "/tmp/kram-lock-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string path = std::string(folder) + "/KRAM.DAT";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  if (fd < 0 || write(fd, "x", 1) != 1) {
    std::perror(path.c_str());
    return 1;
  }
  close(fd);

  int ready[2];
  if (pipe(ready) != 0) return 1;
  const pid_t holder = fork();
  if (holder == 0) {
    // Another node: holds the whole file under a POSIX lock, then lets go.
    const int held = open(path.c_str(), O_RDWR);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (held < 0 || fcntl(held, F_SETLK, &whole) != 0) _exit(1);
    if (write(ready[1], "!", 1) != 1) _exit(1);
    sleep(kHoldSeconds + 2);
    _exit(0);
  }
  char signal_byte;
  if (holder < 0 || read(ready[0], &signal_byte, 1) != 1) {
    std::fprintf(stderr, "the holding process did not start\n");
    return 1;
  }

  auto line = std::make_unique<kram::doorkit::MemoryConnection>();
  line->stay_connected();
  kram::doorkit::start_for_test(std::move(line), kram::doorkit::TerminalKind::Ansi);

  const long wake_start = wake_ups();
  const double cpu_start = cpu_seconds();
  const auto wall_start = std::chrono::steady_clock::now();
  const bool opened = kram::shared_open(path, "r+b", kram::Sharing::Locked).ok();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  const double cpu = cpu_seconds() - cpu_start;
  const long woke = wake_ups() - wake_start;

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  unlink(path.c_str());
  rmdir(folder);

  const double share = wall > 0 ? 100.0 * cpu / wall : 0;
  std::printf("lock wait: %.2f s wall, %.3f s CPU, file %s\n", wall, cpu,
              opened ? "opened (held too short?)" : "not opened: the wait ran out");
  std::printf("CPU share while waiting: %.2f%%   goal: under %.2f%%   %s\n", share, kGoalPercent,
              share < kGoalPercent && wall >= kHoldSeconds - 1 ? "met" : "NOT MET");
  std::printf("wake-ups per second while waiting: %.1f\n", wall > 0 ? woke / wall : 0.0);
  return 0;
}
