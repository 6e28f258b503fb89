#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "port/signals.h"
#include "port/time.h"

namespace kram::port {
namespace {

// Readable once a signal has come in. A flag alone leaves a race: a signal that lands between
// a wait's look at the flags and the poll itself interrupts nothing, and the poll would sleep
// its whole time; the descriptor, watched by the poll, is still readable when it begins.
volatile int g_wake_fd = -1;

// Without the descriptor (the system refused one) a pause looks at the flags this often.
constexpr std::int64_t kPauseSliceMs = 250;
constexpr std::int64_t kLongestPollMs = 1 << 30;

void on_flag_signal(int signal_number) {
  note_signal_end(signal_number == SIGHUP ? SignalEnd::HangUp : SignalEnd::Terminate);
}

void on_fatal_signal(int signal_number) {
  run_emergency_restores();
  // SA_RESETHAND has put the default action back: raising again ends the process as the
  // signal would have, core dump included.
  std::raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_kit_signals() {
  // Before the handlers, so that none of them can run without it.
  if (g_wake_fd < 0) g_wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Not restarted: a write or read held up on a line must come back, so the flag is seen.
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) install(s, on_flag_signal, 0);
  // A write to a caller who has gone must come back as EPIPE, not kill the door.
  install(SIGPIPE, SIG_IGN, 0);
  // A write past the sysop's file-size limit must come back short, so the note writer can take
  // back half a record instead of the door being killed with it in the file.
  install(SIGXFSZ, SIG_IGN, 0);
}

void install_fatal_restore() {
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    install(s, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
  }
}

int signal_wake_fd() {
  return g_wake_fd;
}

void wake_signal_waits() {
  const int fd = g_wake_fd;
  if (fd < 0) return;
  // Inside a handler: the interrupted code may be about to read errno.
  const int saved = errno;
  const eventfd_t one = 1;
  const ssize_t ignored = ::write(fd, &one, sizeof one);
  (void)ignored;
  errno = saved;
}

void forget_signal_wake() {
  const int fd = g_wake_fd;
  if (fd < 0) return;
  eventfd_t count = 0;
  const ssize_t ignored = ::read(fd, &count, sizeof count);
  (void)ignored;
}

void pause_unless_signalled(std::int64_t ms) {
  if (ms <= 0) {
    sched_yield();
    return;
  }
  // Measured against the clock, since a signal that ends nothing (a window resize) may cut a
  // poll short too.
  const std::int64_t end_ms = system_monotonic_ms() + ms;
  while (pending_signal_end() == SignalEnd::None) {
    const std::int64_t left = end_ms - system_monotonic_ms();
    if (left <= 0) return;
    pollfd wake{g_wake_fd, POLLIN, 0};
    const std::int64_t most = wake.fd < 0 ? kPauseSliceMs : kLongestPollMs;
    ::poll(&wake, 1, static_cast<int>(left < most ? left : most));
  }
}

}  // namespace kram::port
