/*
 * Starts the program as a child process with its standard handles on anonymous pipes, files or
 * NUL, and exchanges bytes with it. The constructor gives the child inheritable ends, closes its
 * own copies of them after the start, and keeps the opposite ends as C runtime descriptors. pump
 * moves what has arrived into output_ and errors_; wait_exit calls it between its looks at the
 * process, so a program with much to write is not stuck on a full pipe. Once the end has been
 * seen, exited_ lets later calls reuse the stored code and keeps the destructor from terminating
 * anything.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winsock2.h>

#include <cstring>
#include <stdexcept>

#include "support/program_run.h"

namespace kram::test {
using namespace std::chrono;
namespace {

// 1 << 20 is 1,048,576 bytes; CreatePipe takes it as a suggestion for the buffer's size.
constexpr DWORD kPipeSize = 1 << 20;

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A pipe whose child end is inherited and whose own end is not.
void make_pipe(HANDLE& child_end, int& own_fd, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, kPipeSize)) {
    throw std::runtime_error("CreatePipe failed");
  }
  HANDLE own = child_reads ? write_end : read_end;
  child_end = child_reads ? read_end : write_end;
  // Both ends were created inheritable, so the test's own is taken out here. A child holding a
  // copy of the writing end of its own input would never see that input end.
  SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
  // The descriptor takes over the handle: _close on it closes the handle as well.
  own_fd = _open_osfhandle(reinterpret_cast<intptr_t>(own), child_reads ? 0 : _O_RDONLY);
}

// Quoted as the C runtime's argument splitting reads it back.
std::string quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows what they mean. Before a quote they
    // are doubled and one more escapes the quote, so one backslash and a quote become three
    // backslashes and a quote; before anything else they stay as they were.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out.push_back(c);
  }
  // Backslashes at the end come before the closing quote, so they are doubled to keep it from
  // being read as an escaped one.
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

std::string environment_block(const std::vector<std::string>& added) {
  std::string block;
  char* current = GetEnvironmentStringsA();
  // The block is a run of NUL-terminated strings ended by an empty one, which is what stops this
  // loop and what the last push_back below adds.
  for (const char* e = current; *e; e += std::strlen(e) + 1) {
    block.append(e);
    block.push_back('\0');
  }
  FreeEnvironmentStringsA(current);
  for (const std::string& e : added) {
    block.append(e);
    block.push_back('\0');
  }
  block.push_back('\0');
  return block;
}

void close_fd(int& fd) {
  if (fd >= 0) _close(fd);
  // The -1 makes a second close harmless and tells pump and send to leave this descriptor alone.
  fd = -1;
}

}  // namespace

ProgramRun::ProgramRun(const RunOptions& options) {
  HANDLE child_in = nullptr;
  HANDLE child_out = nullptr;
  HANDLE child_err = nullptr;
  make_pipe(child_out, out_fd_, false);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (options.stderr_on_stdout) {
    // A second handle to the same pipe, so that child_out and child_err can each be closed after
    // the start.
    DuplicateHandle(GetCurrentProcess(), child_out, GetCurrentProcess(), &child_err, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
  } else if (!options.stderr_file.empty()) {
    child_err =
        CreateFileA(options.stderr_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    make_pipe(child_err, err_fd_, false);
  }
  if (options.stdin_fd >= 0) throw std::runtime_error("stdin_fd is for POSIX descriptors");
  if (options.stdin_closed) {
    // No handle: the C runtime starts the program without a descriptor 0.
  } else if (!options.stdin_file.empty()) {
    child_in = CreateFileA(options.stdin_file.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  } else if (options.stdin_pipe) {
    make_pipe(child_in, in_fd_, true);
  } else {
    child_in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  }
  if (options.line_fd >= 0) {
    // An inherited handle keeps its value in the child, so the program can be told the same number
    // the test uses.
    SetHandleInformation(reinterpret_cast<HANDLE>(static_cast<intptr_t>(options.line_fd)),
                         HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  std::string command = quoted(options.program);
  for (const std::string& a : options.arguments) command.append(" ").append(quoted(a));
  std::string environment = environment_block(options.environment);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = child_err;
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessA(
      options.program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
      environment.data(), options.working_dir.empty() ? nullptr : options.working_dir.c_str(),
      &startup, &info);
  // The test must not keep the writing ends: pump learns that the output is over from the pipe
  // breaking, which happens only when no process holds such an end.
  CloseHandle(child_in);
  CloseHandle(child_out);
  CloseHandle(child_err);
  // Cleared before the check of started, so a failed start does not leave the line inheritable for
  // later children either.
  if (options.line_fd >= 0) {
    SetHandleInformation(reinterpret_cast<HANDLE>(static_cast<intptr_t>(options.line_fd)),
                         HANDLE_FLAG_INHERIT, 0);
  }
  if (!started) throw std::runtime_error("CreateProcess failed: " + options.program);
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  pid_ = static_cast<int>(info.dwProcessId);
}

ProgramRun::~ProgramRun() {
  if (process_) {
    if (!exited_) {
      // TerminateProcess returns before the process is gone, hence the wait of up to five seconds.
      TerminateProcess(process_, 137);
      WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
  }
  close_fd(in_fd_);
  close_fd(out_fd_);
  close_fd(err_fd_);
}

void ProgramRun::send(std::string_view keys) {
  if (in_fd_ < 0) return;
  while (!keys.empty()) {
    DWORD written = 0;
    // A failed write, as when the program has closed its input, drops the remaining keys without
    // telling the caller.
    if (!WriteFile(handle_of(in_fd_), keys.data(), static_cast<DWORD>(keys.size()), &written,
                   nullptr) ||
        written == 0) {
      return;
    }
    keys.remove_prefix(written);
  }
}

void ProgramRun::close_input() {
  close_fd(in_fd_);
}

// Anonymous pipes cannot be waited on: both are looked at in short steps.
bool ProgramRun::pump(int timeout_ms) {
  // The deadline is tested only after both pipes have been looked at, so pump(0) from output()
  // still collects what is waiting.
  const auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    bool got = false;
    for (auto [fd, text] :
         {std::pair<int*, std::string*>{&out_fd_, &output_}, {&err_fd_, &errors_}}) {
      if (*fd < 0) continue;
      DWORD waiting = 0;
      if (!PeekNamedPipe(handle_of(*fd), nullptr, 0, nullptr, &waiting, nullptr)) {
        close_fd(*fd);  // the program's end is closed: all it wrote has been read
        // A newly found end counts as something got, so the caller returns at once and can see the
        // closed descriptor.
        got = true;
        continue;
      }
      // ReadFile would block on an empty pipe, beyond the deadline, so it is reached only with
      // bytes waiting. One pass takes at most 4096 from each pipe: a backlog of 10,000 needs
      // three.
      if (waiting == 0) continue;
      char buffer[4096];
      DWORD n = 0;
      if (ReadFile(handle_of(*fd), buffer, waiting < sizeof buffer ? waiting : sizeof buffer, &n,
                   nullptr) &&
          n > 0) {
        text->append(buffer, n);
        got = true;
      }
    }
    if (got || (out_fd_ < 0 && err_fd_ < 0)) return got;
    if (steady_clock::now() >= deadline) return false;
    Sleep(5);
  }
}

std::optional<int> ProgramRun::wait_exit(milliseconds timeout) {
  if (exited_) return exit_code_;
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
      exited_ = true;
      DWORD code = 0;
      if (GetExitCodeProcess(process_, &code)) exit_code_ = static_cast<int>(code);
      // The last output may still be in the pipes after the exit. The limit covers a process that
      // inherited the writing ends and outlives the program, since the pipes would then not break.
      const auto drain_until = steady_clock::now() + seconds(5);
      while ((out_fd_ >= 0 || err_fd_ >= 0) && steady_clock::now() < drain_until) pump(100);
      return exit_code_;
    }
    // exited_ stays false here, so the wait can be repeated and the destructor still ends the
    // program.
    if (steady_clock::now() >= deadline) return std::nullopt;
    pump(20);
  }
}

}  // namespace kram::test
