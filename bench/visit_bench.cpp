// A scripted visit (title, street, shop, one purchase, one sale, farewell) through the built
// kram, as a caller makes it: the CPU time it costs, the bytes it sends against the fewest
// bytes that would show the same screens, and how many visits 99 nodes get through together.
//
//   visit_bench                 prints the figures with their goals
//   visit_bench --record FILE   writes the byte stream of one local visit to FILE
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kNodes = 99;         // nodes 1 to 99, every line of a board
constexpr int kLocalVisits = 10;   // for the CPU figure
constexpr int kRoundsPerNode = 3;  // visits per node in the many-node run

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
  int status = 0;
  rusage usage{};
};

Visit start_visit(const Folders& f, int node, const std::string& name) {
  int in_pipe[2], out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  const std::string program = f.door + "kram";
  const std::string argument = "/N:" + std::to_string(node);
  Visit v;
  v.name = name;
  v.pid = fork();
  if (v.pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 2);
    execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  v.in_fd = in_pipe[1];
  v.out_fd = out_pipe[0];
  return v;
}

void advance(Visit& v) {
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
    ++v.step;
  }
}

// Runs the visits to their ends, all at once; false when one did not end well in time.
bool run_visits(std::vector<Visit>& visits) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::size_t open = visits.size();
  while (open > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      for (Visit& v : visits) {
        if (!v.ended) kill(v.pid, SIGKILL);
      }
      return false;
    }
    std::vector<pollfd> fds;
    std::vector<Visit*> owners;
    for (Visit& v : visits) {
      if (v.out_fd >= 0) {
        fds.push_back({v.out_fd, POLLIN, 0});
        owners.push_back(&v);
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
      wait4(v.pid, &v.status, 0, &v.usage);
      v.ended = true;
      --open;
    }
  }
  for (const Visit& v : visits) {
    if (v.step != kSteps || !WIFEXITED(v.status) || WEXITSTATUS(v.status) != 0) return false;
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

// The CPU time of starting and ending the program alone: its usage text, nothing else.
double start_up_cpu_ms(int runs) {
  double total = 0;
  for (int i = 0; i < runs; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      execl(KRAM_BINARY, KRAM_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    total += cpu_ms(usage);
  }
  return total / runs;
}

// ---------------------------------------------------------------------------------------------

void print_figure(const char* what, double value, const char* unit, const char* goal, bool met) {
  std::printf("  %-44s %10.3f %-12s goal %-14s %s\n", what, value, unit, goal,
              met ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  if (argc == 3 && std::string_view(argv[1]) == "--record") {
    Folders f = make_folders();
    write_file(f.host + "INFO.0", player_info(3, "`9Rex"));
    std::vector<Visit> one{start_visit(f, 0, "Rex")};
    const bool ok = run_visits(one);
    write_file(argv[2], one[0].output);
    remove_folders(f);
    return ok ? 0 : 1;
  }

  std::printf("visit_bench: one scripted visit = title, street, shop, buy A, sell A, farewell\n");

  // CPU time: local visits in folders of their own, run side by side. The farewell's
  // 2-second pause is a sleep and costs no CPU time, and the console gets no probe, so user +
  // system time of the whole process is the visit's own cost (start-up included).
  std::vector<Folders> folders;
  std::vector<Visit> locals;
  for (int i = 0; i < kLocalVisits; ++i) {
    folders.push_back(make_folders());
    write_file(folders.back().host + "INFO.0", player_info(3, "Rex"));
    locals.push_back(start_visit(folders.back(), 0, "Rex"));
  }
  const bool locals_ok = run_visits(locals);
  double total_cpu = 0;
  for (const Visit& v : locals) total_cpu += cpu_ms(v.usage);
  const double per_visit_cpu = total_cpu / kLocalVisits;
  const std::size_t sent = locals[0].output.size();
  const std::size_t fewest = fewest_bytes(locals[0].output);
  for (const Folders& f : folders) remove_folders(f);
  if (!locals_ok) std::printf("  (a local visit did not run through; figures are partial)\n");

  print_figure("CPU time per visit (user + system)", per_visit_cpu, "ms", "< 5 ms",
               per_visit_cpu < 5.0);
  std::printf("  %-44s %10.3f ms\n", "  of which starting the program (usage run)",
              start_up_cpu_ms(kLocalVisits));
  std::printf(
      "  (the whole process; the farewell's 2-second pause is a sleep and the console\n"
      "   gets no probe, so neither adds CPU time)\n");
  std::printf("  %-44s %10zu bytes\n", "bytes sent per visit", sent);
  std::printf("  %-44s %10zu bytes\n", "fewest bytes for the same screens", fewest);
  const double excess = fewest ? (static_cast<double>(sent) / fewest - 1.0) * 100.0 : 0.0;
  print_figure("bytes sent beyond the fewest", excess, "%", "<= 3 %", excess <= 3.0);

  // Many nodes: 99 nodes at once against one host folder, each making visits one after the
  // other; each visit waits out the farewell's 2-second pause, which bounds the rate.
  Folders shared = make_folders();
  for (int node = 1; node < 1 + kNodes; ++node) add_node(shared, node);
  const auto started = std::chrono::steady_clock::now();
  bool nodes_ok = true;
  double node_cpu = 0;
  for (int round = 0; round < kRoundsPerNode; ++round) {
    std::vector<Visit> visits;
    for (int node = 1; node < 1 + kNodes; ++node) {
      visits.push_back(start_visit(shared, node, player_name(node)));
    }
    nodes_ok = run_visits(visits);
    for (const Visit& v : visits) node_cpu += cpu_ms(v.usage);
    if (!nodes_ok) break;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  remove_folders(shared);
  const int total = kNodes * kRoundsPerNode;
  if (!nodes_ok) std::printf("  (a node's visit did not run through; figures are partial)\n");
  std::printf("  %-44s %10.1f visits/s (%d visits in %.1f s; each waits out 2 s of farewell)\n",
              "visits per second, 99 nodes sharing the files", total / wall, total, wall);
  std::printf("  %-44s %10.3f ms\n", "CPU time per visit on 99 nodes", node_cpu / total);
  return locals_ok && nodes_ok ? 0 : 1;
}
