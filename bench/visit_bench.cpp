// A scripted visit (title, street, shop, one purchase, one sale, farewell) through the built
// kram, as a caller makes it, each figure beside its floor or goal measured in the same run:
// CPU time and wake-ups against visit_floor (the same file I/O with no logic, static, its
// keys sent as the visit's are), system calls by kind (counted by tracing one visit on node 0
// and one on a locking node), start-up against a static hello-world, the CPU share of a wait
// for a held KRAM.DAT, the bytes sent against the fewest that draw the same cells, and peak
// memory with 2 MB typed ahead against a normal visit; then how many visits 99 nodes get
// through together.
//
// Two floors: the pure-I/O floor makes the visit's opens, reads and writes and reads each key
// once its screen is out; the required floor adds what the door's rules require beyond them (on
// nodes 0 and 1 a look at each open for another program's lock, since such a file is refused
// at once; on a locking node the lock itself, in both; the farewell's one 2-second pause).
// The goals are measured against the required floor: nothing the visit could leave out.
//
//   visit_bench                 prints the figures with their floors and goals
//   visit_bench --check         the same, failing when the system calls per visit, the waits
//                               on node 0 or the bytes ratio grow past the limits in
//                               bench/visit_limits.txt (counts that do not depend on the
//                               machine's load; times never fail)
//   visit_bench --record FILE   writes the byte stream of one local visit to FILE
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "doorkit/line/connection.h"
#include "doorkit/testing/kit_testing.h"
#include "host/shared_file.h"

namespace {

constexpr int kNodes = 99;        // nodes 1 to 99, every line of a board
constexpr int kLocalVisits = 16;  // side by side, three rounds: the CPU figure's median of 48
constexpr int kLocalRounds = 3;
constexpr int kRoundsPerNode = 3;  // visits per node in the many-node run
constexpr int kRemoteVisits = 8;   // side by side: the remote caller's median

// ---------------------------------------------------------------------------------------------
// Folders and files of a visit

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Lines 1 to 39 of a player information file: note number, factor 1, the in-heat item listed,
// name, 5000 bones, nothing held, host version 2.02, the jump offered.
std::string player_info(int note, const std::string& name) {
  std::vector<std::string> lines{std::to_string(note), "1", "1", name, name, "0", "5000"};
  while (lines.size() < 37) lines.push_back("0");
  lines.push_back("2.02");
  lines.push_back("0");
  return crlf_lines(lines);
}

std::string player_name(int node) {
  return "Bench Dog " + std::to_string(node);
}

struct Folders {
  std::string root, door, host;
};

Folders make_folders() {
  char pattern[] = "/tmp/kram-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  Folders f{pattern, std::string(pattern) + "/door/", std::string(pattern) + "/host/"};
  mkdir(f.door.c_str(), 0755);
  mkdir(f.host.c_str(), 0755);
  if (symlink(KRAM_BINARY, (f.door + "kram").c_str()) != 0) {
    std::perror("symlink");
    std::exit(1);
  }
  write_file(f.door + "KRAM.CFG", crlf_lines({f.host, "4", "1"}));
  write_file(f.host + "KNL.NWS", "");
  return f;
}

void remove_folders(const Folders& f) {
  const std::string command = "rm -rf '" + f.root + "'";
  if (std::system(command.c_str()) != 0)
    std::fprintf(stderr, "could not remove %s\n", f.root.c_str());
}

// A node at the local console of a BBS: DOOR32.SYS of connection type 0 in its own folder.
void add_node(const Folders& f, int node) {
  const std::string drop = f.root + "/drop" + std::to_string(node) + "/";
  mkdir(drop.c_str(), 0755);
  write_file(drop + "DOOR32.SYS",
             crlf_lines({"0", "0", "38400", "Bench BBS", "1", player_name(node), player_name(node),
                         "100", "60", "1", std::to_string(node)}));
  write_file(f.host + "KNL" + std::to_string(node) + ".CFG", "BBSDir " + drop + "\r\n");
  write_file(f.host + "INFO." + std::to_string(node),
             player_info(node % 33 + 1, player_name(node)));
}

// ---------------------------------------------------------------------------------------------
// Visits driven as a caller: every key only once the program has asked for it.

struct Step {
  const char* wait_for;
  bool then_name;  // the nagging prompt ends with the caller's name
  const char* key;
};

constexpr Step kScript[] = {
    {"PAW A KEY!", false, " "}, {"eturn to Streets", true, "T"}, {"ell item", true, "B"},
    {"for sale", true, "A"},    {"PAW A KEY!", false, " "},      {"ell item", true, "S"},
    {"wanted", true, "A"},      {"PAW A KEY!", false, " "},      {"ell item", true, "Q"},
};
constexpr std::size_t kSteps = sizeof kScript / sizeof kScript[0];

// What tracing one run counted: its system calls by kind (from the program's start on, its
// execve included), and the files it opened, in order, as visit_floor takes them.
struct Trace {
  std::map<std::string, long> by_kind;
  long total = 0;
  std::vector<std::string> opens;
  // The calls that may sleep (a poll with a time-out, a sleep): the process's wake-ups, but
  // for ones that find their input already there. Each caller's key is one, and so is the
  // farewell's pause; a wait cut into slices shows here.
  long waits = 0;
};

struct Visit {
  pid_t pid = -1;
  int in_fd = -1;
  int out_fd = -1;
  std::string name;
  std::string output;
  std::size_t matched = 0;
  std::size_t step = 0;
  bool name_pending = false;
  bool ended = false;
  bool scripted = true;  // keys only once asked for; false: the keys are all sent at once
  std::vector<std::size_t> key_points;  // where in the output each key was sent
  std::vector<std::size_t> send_at;     // a floor: key i once the output is this long
  int status = 0;
  rusage usage{};
  Trace* trace = nullptr;
  std::unique_ptr<std::thread> tracer;  // the thread that forked the traced program
};

const char* kind_of(long nr) {
  switch (nr) {
    case SYS_read:
      return "read";
    case SYS_write:
      return "write";
    case SYS_openat:
      return "open";
    case SYS_close:
      return "close";
    case SYS_newfstatat:
      return "stat";
    case SYS_fstat:
      return "stat";
#ifdef SYS_stat
    case SYS_stat:
      return "stat";
    case SYS_lstat:
      return "stat";
#endif
#ifdef SYS_statx
    case SYS_statx:
      return "stat";
#endif
    case SYS_fcntl:
      return "fcntl";
    case SYS_lseek:
      return "lseek";
    case SYS_pread64:
      return "read";
    case SYS_poll:
      return "poll";
    case SYS_ppoll:
      return "poll";
    case SYS_clock_nanosleep:
      return "sleep";
    case SYS_nanosleep:
      return "sleep";
    case SYS_rt_sigaction:
      return "sigaction";
    case SYS_mmap:
      return "memory";
    case SYS_munmap:
      return "memory";
    case SYS_mprotect:
      return "memory";
    case SYS_brk:
      return "memory";
    case SYS_ioctl:
      return "ioctl";
    case SYS_execve:
      return "start";
    default:
      return "other";
  }
}

bool may_sleep(pid_t pid, long nr, const __uint64_t* args) {
  if (nr == SYS_poll) return static_cast<int>(args[2]) != 0;
  if (nr == SYS_nanosleep || nr == SYS_clock_nanosleep) return true;
  if (nr != SYS_ppoll) return false;
  if (args[2] == 0) return true;  // no time-out: as long as it takes
  timespec limit{};
  iovec local{&limit, sizeof limit};
  iovec remote{reinterpret_cast<void*>(args[2]), sizeof limit};
  if (process_vm_readv(pid, &local, 1, &remote, 1, 0) != sizeof limit) return true;
  return limit.tv_sec != 0 || limit.tv_nsec != 0;
}

std::string tracee_text(pid_t pid, std::uint64_t address) {
  char buffer[512] = {};
  iovec local{buffer, sizeof buffer - 1};
  iovec remote{reinterpret_cast<void*>(address), sizeof buffer - 1};
  if (process_vm_readv(pid, &local, 1, &remote, 1, 0) <= 0) return {};
  return buffer;
}

// The open as visit_floor repeats it, or nothing for one the floor has no need of.
std::string floor_open(const std::string& path, std::uint64_t flags) {
  // The dynamic loader's own opens are the program's start, not the visit's I/O.
  for (const char* skipped : {"/proc/", "/etc/ld.so", "/lib", "/usr/lib"}) {
    if (path.rfind(skipped, 0) == 0) return {};
  }
  if (path.empty()) return {};
  if ((flags & O_ACCMODE) == O_RDONLY) return "r:" + path;
  return ((flags & O_APPEND) ? "a:" : "u:") + path;
}

// Runs in a thread of its own, which alone may trace what it forked.
void trace_program(Visit* v, std::vector<std::string> argv, int in_fd, int out_fd) {
  v->pid = fork();
  if (v->pid == 0) {
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(v->pid, &status, 0);  // stopped at its execve
  v->trace->by_kind["start"] += 1;
  v->trace->total += 1;
  ptrace(PTRACE_SETOPTIONS, v->pid, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  ptrace(PTRACE_SYSCALL, v->pid, nullptr, nullptr);
  for (;;) {
    if (wait4(v->pid, &status, __WALL, &v->usage) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) {
      break;
    }
    int deliver = 0;
    if (WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      if (ptrace(PTRACE_GET_SYSCALL_INFO, v->pid, reinterpret_cast<void*>(sizeof info), &info) >
              0 &&
          info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        const long nr = static_cast<long>(info.entry.nr);
        v->trace->by_kind[kind_of(nr)] += 1;
        v->trace->total += 1;
        if (may_sleep(v->pid, nr, info.entry.args)) v->trace->waits += 1;
        if (nr == SYS_openat) {
          const std::string open =
              floor_open(tracee_text(v->pid, info.entry.args[1]), info.entry.args[2]);
          if (!open.empty()) v->trace->opens.push_back(open);
        }
      }
    } else if (WIFSTOPPED(status)) {
      deliver = WSTOPSIG(status);
    }
    ptrace(PTRACE_SYSCALL, v->pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  v->status = status;
}

// Starts argv with its standard input and output on pipes of its own; traced when trace is
// given (the visit is then slower, so only its counts are taken from it).
void start_program(Visit& v, std::vector<std::string> argv, Trace* trace = nullptr) {
  int in_pipe[2], out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  v.trace = trace;
  if (trace) {
    v.tracer = std::make_unique<std::thread>(trace_program, &v, argv, in_pipe[0], out_pipe[1]);
    while (__atomic_load_n(&v.pid, __ATOMIC_SEQ_CST) < 0) std::this_thread::yield();
  } else {
    v.pid = fork();
    if (v.pid == 0) {
      dup2(in_pipe[0], 0);
      dup2(out_pipe[1], 1);
      const int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 2);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  v.in_fd = in_pipe[1];
  v.out_fd = out_pipe[0];
}

std::unique_ptr<Visit> start_visit(const Folders& f, int node, const std::string& name,
                                   Trace* trace = nullptr) {
  auto v = std::make_unique<Visit>();
  v->name = name;
  start_program(*v, {f.door + "kram", "/N:" + std::to_string(node)}, trace);
  return v;
}

void advance(Visit& v) {
  // A floor's caller answers as the visit's did: each key once its screen has come.
  while (v.step < v.send_at.size() && v.output.size() >= v.send_at[v.step]) {
    if (write(v.in_fd, kScript[v.step].key, 1) < 0) return;
    ++v.step;
  }
  if (!v.scripted) return;
  while (v.step < kSteps) {
    const Step& s = kScript[v.step];
    if (!v.name_pending) {
      const std::size_t at = v.output.find(s.wait_for, v.matched);
      if (at == std::string::npos) return;
      v.matched = at + std::strlen(s.wait_for);
      v.name_pending = s.then_name;
    }
    if (v.name_pending) {
      const std::size_t at = v.output.find(v.name, v.matched);
      if (at == std::string::npos) return;
      v.matched = at + v.name.size();
      v.name_pending = false;
    }
    if (write(v.in_fd, s.key, std::strlen(s.key)) < 0) return;
    v.key_points.push_back(v.matched);
    ++v.step;
  }
}

// Runs the visits to their ends, all at once; false when one did not end well in time.
bool run_visits(std::vector<std::unique_ptr<Visit>>& visits) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::size_t open = visits.size();
  while (open > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      for (auto& v : visits) {
        if (!v->ended) kill(v->pid, SIGKILL);
        if (v->tracer) v->tracer->join();
      }
      return false;
    }
    std::vector<pollfd> fds;
    std::vector<Visit*> owners;
    for (auto& v : visits) {
      if (v->out_fd >= 0) {
        fds.push_back({v->out_fd, POLLIN, 0});
        owners.push_back(v.get());
      }
    }
    if (poll(fds.data(), fds.size(), 200) < 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      Visit& v = *owners[i];
      char buffer[8192];
      const ssize_t got = read(v.out_fd, buffer, sizeof buffer);
      if (got > 0) {
        v.output.append(buffer, static_cast<std::size_t>(got));
        advance(v);
        continue;
      }
      close(v.out_fd);
      close(v.in_fd);
      v.out_fd = v.in_fd = -1;
      if (v.tracer) {
        v.tracer->join();
      } else {
        wait4(v.pid, &v.status, 0, &v.usage);
      }
      v.ended = true;
      --open;
    }
  }
  for (const auto& v : visits) {
    if ((v->scripted && v->step != kSteps) || !WIFEXITED(v->status)) return false;
    if (v->scripted && WEXITSTATUS(v->status) != 0) return false;
  }
  return true;
}

double cpu_ms(const rusage& u) {
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// ---------------------------------------------------------------------------------------------
// The fewest bytes for the same screens: the same characters and controls, with colour
// changes made only where a character needs them. A blank looks the same in every foreground
// colour on black, so colours set for blanks, or set twice before anything is shown, cost
// bytes for nothing. Transitions use the SGR codes every ANSI-BBS terminal takes (0, 1, 5,
// 30-37, 40-47), each the shorter of a change and a reset.

int ansi_to_pc(int ansi) {
  return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

void apply_sgr(int& attr, std::string_view params) {
  std::size_t at = 0;
  do {
    const std::size_t end = std::min(params.find(';', at), params.size());
    const int code = end > at ? std::atoi(std::string(params.substr(at, end - at)).c_str()) : 0;
    if (code == 0) attr = 7;
    if (code == 1) attr |= 8;
    if (code == 5) attr |= 0x80;
    if (code >= 30 && code <= 37) attr = (attr & ~7) | ansi_to_pc(code - 30);
    if (code >= 40 && code <= 47) attr = (attr & ~0x70) | (ansi_to_pc(code - 40) << 4);
    at = end + 1;
  } while (at <= params.size());
}

std::string sgr(const std::vector<int>& codes) {
  std::string out = "\x1b[";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i) out += ';';
    out += std::to_string(codes[i]);
  }
  return out + "m";
}

int pc_to_ansi(int pc) {
  return ansi_to_pc(pc);
}  // the swap is its own inverse

std::string shortest_change(int from, int to) {
  std::vector<int> reset{0};
  if (to & 8) reset.push_back(1);
  if (to & 0x80) reset.push_back(5);
  if ((to & 7) != 7) reset.push_back(30 + pc_to_ansi(to & 7));
  if (to & 0x70) reset.push_back(40 + pc_to_ansi((to >> 4) & 7));
  std::string best = sgr(reset);
  if (from >= 0 && !((from & 8) && !(to & 8)) && !((from & 0x80) && !(to & 0x80))) {
    std::vector<int> change;
    if ((to & 8) && !(from & 8)) change.push_back(1);
    if ((to & 0x80) && !(from & 0x80)) change.push_back(5);
    if ((to & 7) != (from & 7)) change.push_back(30 + pc_to_ansi(to & 7));
    if ((to & 0x70) != (from & 0x70)) change.push_back(40 + pc_to_ansi((to >> 4) & 7));
    if (sgr(change).size() < best.size()) best = sgr(change);
  }
  return best;
}

std::size_t fewest_bytes(std::string_view stream) {
  int shown_attr = 7;  // what the stream has asked for
  int term_attr = -1;  // what the terminal has in the minimal stream (-1: not known yet)
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(stream[i]);
    if (c == 0x1b && i + 1 < stream.size() && stream[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < stream.size() && !(stream[end] >= 0x40 && stream[end] <= 0x7e)) ++end;
      if (end < stream.size() && stream[end] == 'm') {
        apply_sgr(shown_attr, stream.substr(i + 2, end - i - 2));
        i = end;
        continue;
      }
      // Clearing to the end of the line fills with the background: that must be right.
      if (term_attr < 0 || (term_attr & 0x70) != (shown_attr & 0x70)) {
        bytes += shortest_change(term_attr, shown_attr).size();
        term_attr = shown_attr;
      }
      bytes += end + 1 - i;
      i = end;
      continue;
    }
    const bool glyph = c > 32 && c != 127 && c != 255;
    const bool blank = c == 32;
    if ((glyph && term_attr != shown_attr) ||
        (blank && (term_attr < 0 || (term_attr & 0x70) != (shown_attr & 0x70)))) {
      bytes += shortest_change(term_attr, shown_attr).size();
      term_attr = shown_attr;
    }
    ++bytes;
  }
  return bytes;
}

// The fewest bytes when a blank's colour counts as well: libvterm, like the callers'
// terminals, keeps a foreground in every cell, blanks included, so this is the floor that
// draws the very same cells. Only colour changes that nothing is shown between can go.
std::size_t fewest_bytes_same_cells(std::string_view stream) {
  int shown_attr = 7;
  int term_attr = -1;
  bool changed = false;
  std::size_t bytes = 0;
  const auto settle = [&] {
    if (changed && shown_attr != term_attr) {
      bytes += shortest_change(term_attr, shown_attr).size();
      term_attr = shown_attr;
    }
    changed = false;
  };
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == 0x1b && i + 1 < stream.size() && stream[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < stream.size() && !(stream[end] >= 0x40 && stream[end] <= 0x7e)) ++end;
      if (end < stream.size() && stream[end] == 'm') {
        apply_sgr(shown_attr, stream.substr(i + 2, end - i - 2));
        changed = true;
        i = end;
        continue;
      }
    }
    settle();
    ++bytes;
  }
  settle();
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// Runs without a script: the floor, the start-up and the typed-ahead visit.

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The CPU time of each of runs starts of argv (standard output to /dev/null).
std::vector<double> start_up_cpu_ms(const std::vector<std::string>& argv, int runs) {
  std::vector<double> out;
  for (int i = 0; i < runs; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    out.push_back(cpu_ms(usage));
  }
  return out;
}

constexpr int kFarewellPauseMs = 2000;

// Which floor: the pure-I/O one, or the required one, with what the rules require beyond the I/O.
enum class Floor { PureIo, Required };

// The floor with the visit's opens (from its trace, made in folders at traced_root) and its
// screens (its output cut where the caller answered), run in folders at root that start as
// the visit's did: the files the visit makes, the floor makes too.
std::vector<std::string> floor_command(const Trace& trace, const std::string& traced_root,
                                       const Visit& visit, const std::string& root, bool locking,
                                       Floor floor) {
  std::vector<std::string> argv{KRAM_FLOOR};
  if (locking) {
    argv.push_back("--lock");
  } else if (floor == Floor::Required) {
    argv.push_back("--query");
  }
  if (floor == Floor::Required) {
    argv.push_back("--pause");
    argv.push_back(std::to_string(kFarewellPauseMs));
  }
  std::string screens;
  std::size_t from = 0;
  for (const std::size_t to : visit.key_points) {
    screens += std::to_string(to - from) + ",";
    from = to;
  }
  argv.push_back(screens + std::to_string(visit.output.size() - from));
  for (const std::string& open : trace.opens) {
    const std::string path = open.substr(2);
    argv.push_back(open.substr(0, 2) + (path.rfind(traced_root, 0) == 0
                                            ? root + path.substr(traced_root.size())
                                            : path));
  }
  return argv;
}

// The floor run as the visit ran: each key once the screen before it has come, as the
// caller answered the visit, the output drained.
std::unique_ptr<Visit> start_floor(const std::vector<std::string>& argv, const Visit& visit,
                                   Trace* trace = nullptr) {
  auto v = std::make_unique<Visit>();
  v->scripted = false;
  v->send_at = visit.key_points;
  start_program(*v, argv, trace);
  return v;
}

struct Limits {
  long node0_calls = -1, locking_calls = -1, node0_waits = -1;
  double bytes_ratio = -1;
};

Limits read_limits() {
  Limits l;
  std::ifstream in(KRAM_LIMITS);
  std::string key;
  while (in >> key) {
    if (key == "calls_node_0")
      in >> l.node0_calls;
    else if (key == "calls_locking_node")
      in >> l.locking_calls;
    else if (key == "waits_node_0")
      in >> l.node0_waits;
    else if (key == "bytes_ratio")
      in >> l.bytes_ratio;
    else
      in.ignore(1 << 20, '\n');
  }
  return l;
}

// The calls that do not depend on how fast the caller answers: every kind but the waits.
long load_free_calls(const Trace& t) {
  long n = t.total;
  for (const char* kind : {"poll", "sleep"}) {
    const auto it = t.by_kind.find(kind);
    if (it != t.by_kind.end()) n -= it->second;
  }
  return n;
}

void print_ratio(const char* what, double value, const char* unit, double floor,
                 const char* against, const char* goal, bool met) {
  std::printf("  %-40s %9.3f %-5s %-16s %9.3f  ratio %6.3f  goal %-10s %s\n", what, value, unit,
              against, floor, floor > 0 ? value / floor : 0.0, goal, met ? "met" : "NOT MET");
}

// A figure beside another for what it tells, with no goal to meet.
void print_beside(const char* what, double value, const char* unit, double other,
                  const char* against, const char* note) {
  std::printf("  %-40s %9.3f %-5s %-16s %9.3f  ratio %6.3f  (%s)\n", what, value, unit, against,
              other, other > 0 ? value / other : 0.0, note);
}

void print_calls(const char* node, const Trace& visit, const Trace& floor) {
  std::printf("  system calls, %s: %ld (the required floor %ld)\n   ", node, visit.total,
              floor.total);
  for (const auto& [kind, count] : visit.by_kind) {
    const auto it = floor.by_kind.find(kind);
    std::printf(" %s %ld/%ld", kind.c_str(), count, it == floor.by_kind.end() ? 0L : it->second);
  }
  std::printf("   (visit/floor)\n");
}

// The node's drop file for a remote caller on standard input and output (a telnet line whose
// socket the BBS keeps), so the kit probes the terminal as it would a caller's.
void add_remote_node(const Folders& f, int node) {
  add_node(f, node);
  const std::string drop = f.root + "/drop" + std::to_string(node) + "/";
  write_file(drop + "DOOR32.SYS",
             crlf_lines({"2", "-1", "38400", "Bench BBS", "1", player_name(node), player_name(node),
                         "100", "60", "1", std::to_string(node)}));
}

// The CPU share of a wait for a held KRAM.DAT, in this process, the kit on a memory line: the
// file held for hold_ms by a child, then let go.
double lock_wait_share(int hold_ms, double& wake_ups_per_second) {
  char folder[] = "/tmp/kram-bench-lock-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  const std::string path = std::string(folder) + "/KRAM.DAT";
  write_file(path, "x");
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    const int held = open(path.c_str(), O_RDWR);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    if (held < 0 || fcntl(held, F_SETLK, &whole) != 0 || write(ready[1], "!", 1) != 1) _exit(1);
    usleep(static_cast<useconds_t>(hold_ms) * 1000);
    _exit(0);
  }
  char byte;
  if (read(ready[0], &byte, 1) != 1) return -1;
  auto line = std::make_unique<kram::doorkit::MemoryConnection>();
  line->stay_connected();
  kram::doorkit::start_for_test(std::move(line), kram::doorkit::TerminalKind::Ansi);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto wall_start = std::chrono::steady_clock::now();
  const bool opened = kram::shared_open(path, "r+b", kram::Sharing::Locked).ok();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  waitpid(holder, nullptr, 0);
  unlink(path.c_str());
  rmdir(folder);
  if (!opened || wall <= 0) return -1;
  wake_ups_per_second = static_cast<double>(after.ru_nvcsw - before.ru_nvcsw) / wall;
  return 100.0 * (cpu_ms(after) - cpu_ms(before)) / 1000.0 / wall;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  if (argc == 3 && std::string_view(argv[1]) == "--record") {
    Folders f = make_folders();
    write_file(f.host + "INFO.0", player_info(3, "`9Rex"));
    std::vector<std::unique_ptr<Visit>> one;
    one.push_back(start_visit(f, 0, "Rex"));
    const bool ok = run_visits(one);
    write_file(argv[2], one[0]->output);
    remove_folders(f);
    return ok ? 0 : 1;
  }
  const bool check = argc == 2 && std::string_view(argv[1]) == "--check";
  bool all_ran = true;

  std::printf("visit_bench: one scripted visit = title, street, shop, buy A, sell A, farewell\n");
  std::printf(
      "  (times are medians on a shared machine: rerun when others build; the counts\n"
      "   and the bytes do not depend on load)\n");

  // System calls: one visit traced on node 0 and one on a locking node, each in folders of its
  // own, then both floors of each with the same opens and screens, traced the same way.
  Trace node0_trace, locking_trace;
  Trace floor0_trace, floor0_document_trace, locking_floor_trace, locking_document_trace;
  std::string node0_root;               // where the traced node-0 visit made its opens
  std::unique_ptr<Visit> traced_node0;  // its screens, for the floors of the CPU rounds
  {
    const auto traced_folders = [] {
      Folders f = make_folders();
      write_file(f.host + "INFO.0", player_info(3, "Rex"));
      add_node(f, 2);
      return f;
    };
    std::vector<Folders> folders{traced_folders(), traced_folders()};
    node0_root = folders[0].root;
    std::vector<std::unique_ptr<Visit>> visits;
    visits.push_back(start_visit(folders[0], 0, "Rex", &node0_trace));
    visits.push_back(start_visit(folders[1], 2, player_name(2), &locking_trace));
    all_ran &= run_visits(visits);
    const Visit& node0 = *visits[0];
    const Visit& locking = *visits[1];
    std::vector<std::unique_ptr<Visit>> floors;
    for (const auto& [visit, trace, root, locks, kind, floor_trace] :
         {std::tuple{&node0, &node0_trace, folders[0].root, false, Floor::PureIo, &floor0_trace},
          std::tuple{&node0, &node0_trace, folders[0].root, false, Floor::Required,
                     &floor0_document_trace},
          std::tuple{&locking, &locking_trace, folders[1].root, true, Floor::PureIo,
                     &locking_floor_trace},
          std::tuple{&locking, &locking_trace, folders[1].root, true, Floor::Required,
                     &locking_document_trace}}) {
      folders.push_back(traced_folders());
      floors.push_back(
          start_floor(floor_command(*trace, root, *visit, folders.back().root, locks, kind), *visit,
                      floor_trace));
    }
    all_ran &= run_visits(floors);
    for (const Folders& f : folders) remove_folders(f);
    traced_node0 = std::move(visits[0]);
  }

  // CPU time: local visits and both floors side by side, each run in folders of its own, in
  // rounds, so that visit and floor meet the same load; the farewell's 2-second pause is a
  // wait and costs no CPU time but its wake-up, and the console gets no probe, so the
  // process's user + system time is the visit's own cost (start-up included). The floors
  // take the traced node-0 visit's opens and screens, their keys sent as its were. The
  // wake-ups are the voluntary context switches: each costs the processor far more than a
  // system call.
  std::vector<double> visit_cpu, floor_cpu, document_cpu;
  std::vector<double> visit_wakes, floor_wakes, document_wakes;
  std::vector<std::string> outputs;
  long normal_peak_kb = 0;
  for (int round = 0; round < kLocalRounds; ++round) {
    std::vector<Folders> folders;
    std::vector<std::unique_ptr<Visit>> runs;
    for (int i = 0; i < kLocalVisits; ++i) {
      for (const int kind : {0, 1, 2}) {  // the visit, the pure-I/O floor, the required one
        folders.push_back(make_folders());
        write_file(folders.back().host + "INFO.0", player_info(3, "Rex"));
        if (kind == 0) {
          runs.push_back(start_visit(folders.back(), 0, "Rex"));
        } else {
          const Floor floor = kind == 1 ? Floor::PureIo : Floor::Required;
          runs.push_back(start_floor(floor_command(node0_trace, node0_root, *traced_node0,
                                                   folders.back().root, false, floor),
                                     *traced_node0));
        }
      }
    }
    all_ran &= run_visits(runs);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const Visit& v = *runs[i];
      const double wakes = static_cast<double>(v.usage.ru_nvcsw);
      switch (i % 3) {
        case 0:
          visit_cpu.push_back(cpu_ms(v.usage));
          visit_wakes.push_back(wakes);
          normal_peak_kb = std::max(normal_peak_kb, static_cast<long>(v.usage.ru_maxrss));
          outputs.push_back(v.output);
          break;
        case 1:
          floor_cpu.push_back(cpu_ms(v.usage));
          floor_wakes.push_back(wakes);
          break;
        default:
          document_cpu.push_back(cpu_ms(v.usage));
          document_wakes.push_back(wakes);
      }
    }
    for (const Folders& f : folders) remove_folders(f);
  }

  // Start-up: the usage line alone against a static hello-world.
  const double start_up = median(start_up_cpu_ms({KRAM_BINARY, "--version"}, 200));
  const double hello = median(start_up_cpu_ms({KRAM_FLOOR, "--version"}, 200));

  // Bytes: of one visit (the nagging prompts are drawn at random, so the stream varies a
  // little between runs), against both floors.
  const std::string& stream = outputs.front();
  const std::size_t sent = stream.size();
  const std::size_t fewest_cells = fewest_bytes_same_cells(stream);
  const std::size_t fewest_glyphs = fewest_bytes(stream);

  // A remote caller: node 3 on standard input and output, whose terminal answers neither
  // probe, so each waits its 660 ms; side by side in folders of their own. Then the peak
  // memory: one such visit as scripted against one with 2 MB typed ahead on a pipe kept open
  // for a while, then closed (the caller gone).
  long typed_peak_kb = 0, node_peak_kb = 0;
  std::vector<double> remote_cpu, remote_wakes;
  {
    std::vector<Folders> folders;
    std::vector<std::unique_ptr<Visit>> normal;
    for (int i = 0; i < kRemoteVisits; ++i) {
      folders.push_back(make_folders());
      add_remote_node(folders.back(), 3);
      normal.push_back(start_visit(folders.back(), 3, player_name(3)));
    }
    all_ran &= run_visits(normal);
    for (const auto& v : normal) {
      remote_cpu.push_back(cpu_ms(v->usage));
      remote_wakes.push_back(static_cast<double>(v->usage.ru_nvcsw));
    }
    node_peak_kb = normal[0]->usage.ru_maxrss;
    for (std::size_t i = 1; i < folders.size(); ++i) remove_folders(folders[i]);
    const Folders& f = folders[0];
    std::vector<std::unique_ptr<Visit>> typed;
    auto v = std::make_unique<Visit>();
    v->scripted = false;
    start_program(*v, {f.door + "kram", "/N:3"});
    const int in_fd = std::exchange(v->in_fd, -1);
    std::thread typist([in_fd] {
      const std::string paste(2 << 20, 'x');
      std::size_t done = 0;
      while (done < paste.size()) {
        const ssize_t n = write(in_fd, paste.data() + done, paste.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      usleep(1500 * 1000);
      close(in_fd);
    });
    typed.push_back(std::move(v));
    all_ran &= run_visits(typed);
    typist.join();
    typed_peak_kb = typed[0]->usage.ru_maxrss;
    remove_folders(f);
  }

  double wake_ups = 0;
  const double wait_share = lock_wait_share(3000, wake_ups);

  const double cpu = median(visit_cpu);
  const double floor_cpu_ms = median(floor_cpu), document_cpu_ms = median(document_cpu);
  const auto calls = [](const Trace& t) { return static_cast<double>(t.total); };
  std::printf("\n  %-40s %9s %-5s %-16s %9s\n", "figure", "value", "", "against", "");
  std::printf("  (goals against the required floor; the pure-I/O floor beside it)\n");
  print_ratio("CPU per visit, node 0 (median of 48)", cpu, "ms", document_cpu_ms, "required floor",
              "<= 1.5", cpu <= 1.5 * document_cpu_ms);
  print_beside("", cpu, "ms", floor_cpu_ms, "pure-I/O floor", "information");
  print_beside("  wake-ups per visit (median)", median(visit_wakes), "", median(document_wakes),
               "required floor", "information");
  print_beside("", median(visit_wakes), "", median(floor_wakes), "pure-I/O floor", "information");
  std::printf("  %-40s %9.3f ms    %9.0f wake-ups (medians of %d, information)\n",
              "CPU per visit, node 3, probes unanswered", median(remote_cpu), median(remote_wakes),
              kRemoteVisits);
  print_ratio("system calls per visit, node 0", calls(node0_trace), "",
              calls(floor0_document_trace), "required floor", "<= 1.2",
              calls(node0_trace) <= 1.2 * calls(floor0_document_trace));
  print_beside("", calls(node0_trace), "", calls(floor0_trace), "pure-I/O floor", "information");
  print_ratio("system calls per visit, node 2", calls(locking_trace), "",
              calls(locking_document_trace), "required floor", "<= 1.2",
              calls(locking_trace) <= 1.2 * calls(locking_document_trace));
  print_beside("", calls(locking_trace), "", calls(locking_floor_trace), "pure-I/O floor",
               "information");
  print_ratio("start-up (kram --version)", start_up, "ms", hello, "static hello", "<= 1.2",
              start_up <= 1.2 * hello);
  print_ratio("CPU share waiting for a held KRAM.DAT", wait_share, "%", 0.25, "the goal", "< 1",
              wait_share >= 0 && wait_share < 0.25);
  std::printf("  %-40s %9.1f /s\n", "  wake-ups while waiting", wake_ups);
  print_ratio("bytes on the line", static_cast<double>(sent), "", static_cast<double>(fewest_cells),
              "same cells", "<= 1.005", sent <= 1.005 * fewest_cells);
  // Not a goal: those streams would draw other cells, since a blank keeps its foreground.
  print_beside("  if a blank's colour did not count", static_cast<double>(sent), "",
               static_cast<double>(fewest_glyphs), "same glyphs", "information, no goal");
  print_ratio("peak memory, 2 MB typed ahead, node 3", typed_peak_kb / 1024.0, "MB",
              node_peak_kb / 1024.0, "normal visit", "<= 1.2", typed_peak_kb <= 1.2 * node_peak_kb);
  std::printf("  %-40s %9.3f MB\n", "  peak memory of a local visit", normal_peak_kb / 1024.0);
  print_calls("node 0", node0_trace, floor0_document_trace);
  print_calls("node 2", locking_trace, locking_document_trace);
  std::printf("  calls that may sleep (waits), node 0: %ld, node 2: %ld\n", node0_trace.waits,
              locking_trace.waits);

  // Many nodes: 99 nodes at once against one host folder, each making visits one after the
  // other; each visit waits out the farewell's 2-second pause, which bounds the rate.
  Folders shared = make_folders();
  for (int node = 1; node < 1 + kNodes; ++node) add_node(shared, node);
  const auto started = std::chrono::steady_clock::now();
  std::vector<double> node_cpu;
  for (int round = 0; round < kRoundsPerNode; ++round) {
    std::vector<std::unique_ptr<Visit>> visits;
    for (int node = 1; node < 1 + kNodes; ++node) {
      visits.push_back(start_visit(shared, node, player_name(node)));
    }
    const bool ok = run_visits(visits);
    all_ran &= ok;
    for (const auto& v : visits) node_cpu.push_back(cpu_ms(v->usage));
    if (!ok) break;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  remove_folders(shared);
  const int total = kNodes * kRoundsPerNode;
  std::printf("  %-40s %9.1f visits/s (%d visits in %.1f s; each waits out 2 s of farewell)\n",
              "99 nodes sharing the files", total / wall, total, wall);
  std::printf("  %-40s %9.3f ms (median)\n", "CPU per visit on 99 locking nodes", median(node_cpu));
  if (!all_ran) std::printf("  (a visit did not run through; figures are partial)\n");

  if (!check) return all_ran ? 0 : 1;
  // The counts that do not depend on load, against what this tree reached.
  const Limits limits = read_limits();
  bool within = all_ran;
  const auto enforce = [&](const char* what, double value, double limit) {
    const bool ok = limit >= 0 && value <= limit;
    std::printf("  check %-34s %10.4f  limit %10.4f  %s\n", what, value, limit,
                ok ? "ok" : "EXCEEDED");
    within &= ok;
  };
  enforce("calls on node 0 (waits aside)", static_cast<double>(load_free_calls(node0_trace)),
          static_cast<double>(limits.node0_calls));
  enforce("calls on node 2 (waits aside)", static_cast<double>(load_free_calls(locking_trace)),
          static_cast<double>(limits.locking_calls));
  enforce("waits on node 0 (calls that may sleep)", static_cast<double>(node0_trace.waits),
          static_cast<double>(limits.node0_waits));
  double worst_ratio = 0;
  for (const std::string& out : outputs) {
    worst_ratio = std::max(worst_ratio, static_cast<double>(out.size()) /
                                            static_cast<double>(fewest_bytes_same_cells(out)));
  }
  enforce("bytes / fewest for the same cells", worst_ratio, limits.bytes_ratio);
  return within ? 0 : 1;
}
