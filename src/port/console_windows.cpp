#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winsock2.h>

#include <cstdio>

#include "port/console.h"
#include "port/console_keys_windows.h"
#include "port/signals.h"

namespace kram::port {
namespace {

// CP437 is what the module's texts are: the console shows it as it stands.
constexpr UINT kCp437 = 437;
constexpr DWORD kStepMs = 10;

// What the program changed in the console, put back on every exit (the console outlives the
// program: it is the sysop's command window).
struct SavedConsole {
  bool input_raw = false;
  DWORD input_mode = 0;
  UINT input_cp = 0;
  bool output_changed = false;
  DWORD output_mode = 0;
  UINT output_cp = 0;
};
SavedConsole g_saved;
ScreenCharset g_charset = ScreenCharset::Cp437;

HANDLE std_in() {
  return GetStdHandle(STD_INPUT_HANDLE);
}
HANDLE std_out() {
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool is_key_press(const INPUT_RECORD& r) {
  return r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown &&
         r.Event.KeyEvent.uChar.AsciiChar != 0;
}

}  // namespace

bool console_keys_ready(HANDLE console) {
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!PeekConsoleInputA(console, &record, 1, &count) || count == 0) return false;
    if (is_key_press(record)) return true;
    ReadConsoleInputA(console, &record, 1, &count);  // not a character: out of the way
  }
}

void read_console_keys(HANDLE console, std::string& keys) {
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(console, &waiting) || waiting == 0) return;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputA(console, records, waiting < 64 ? waiting : 64, &count)) return;
    for (DWORD i = 0; i < count; ++i) {
      if (!is_key_press(records[i])) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      keys.append(key.wRepeatCount ? key.wRepeatCount : 1, key.uChar.AsciiChar);
    }
  }
}

bool enter_raw_stdin() {
  if (g_saved.input_raw) return true;
  const HANDLE in = std_in();
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode)) return false;
  // No echo, no line editing and no Ctrl-C handling: every key reaches the kit as typed;
  // cursor keys arrive as the terminal sequences a caller's terminal would send.
  DWORD raw =
      mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                                 ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT | ENABLE_QUICK_EDIT_MODE);
  raw |= ENABLE_EXTENDED_FLAGS;
  if (!SetConsoleMode(in, raw | ENABLE_VIRTUAL_TERMINAL_INPUT) && !SetConsoleMode(in, raw)) {
    return false;
  }
  g_saved.input_mode = mode;
  g_saved.input_cp = GetConsoleCP();
  SetConsoleCP(kCp437);
  g_saved.input_raw = true;
  set_emergency_restore(kRestoreConsole, restore_console);
  return true;
}

void restore_console() {
  if (g_saved.input_raw) {
    SetConsoleMode(std_in(), g_saved.input_mode);
    if (g_saved.input_cp) SetConsoleCP(g_saved.input_cp);
    g_saved.input_raw = false;
  }
  if (g_saved.output_changed) {
    SetConsoleMode(std_out(), g_saved.output_mode);
    if (g_saved.output_cp) SetConsoleOutputCP(g_saved.output_cp);
    g_saved.output_changed = false;
  }
}

// The console is switched to code page 437 while the program runs, so CP437 goes out as it
// stands, as on a DOS screen.
bool locale_is_utf8() {
  return false;
}

ScreenCharset screen_charset() {
  return g_charset;
}

bool stdout_is_terminal() {
  DWORD mode = 0;
  return GetConsoleMode(std_out(), &mode) != 0;
}

bool terminal_size(int& rows, int& columns) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(std_out(), &info)) return false;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  return true;
}

bool wait_line_or_keyboard(int line_fd, int wait_ms) {
  const auto socket = static_cast<SOCKET>(line_fd);
  const HANDLE keyboard = std_in();
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (console_keys_ready(keyboard)) return true;
    if (pending_signal_end() != SignalEnd::None) return true;
    const ULONGLONG spent = GetTickCount64() - start;
    const long left = wait_ms > static_cast<long>(spent) ? wait_ms - static_cast<long>(spent) : 0;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval step{0, static_cast<long>((left < static_cast<long>(kStepMs) ? left : kStepMs) * 1000)};
    const int r = select(0, &readable, nullptr, nullptr, &step);
    if (r != 0) return r > 0;
    if (left == 0) return true;
  }
}

void prepare_standard_streams(ConsoleText text) {
  // The C runtime starts its standard streams in text mode, which would turn every LF the
  // module sends into CR LF and stop reading keys at Ctrl-Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  g_charset = text == ConsoleText::Utf8 ? ScreenCharset::Utf8 : ScreenCharset::Cp437;
  DWORD mode = 0;
  const HANDLE out = std_out();
  if (!GetConsoleMode(out, &mode)) return;
  g_saved.output_mode = mode;
  g_saved.output_cp = GetConsoleOutputCP();
  g_saved.output_changed = true;
  SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  SetConsoleOutputCP(text == ConsoleText::Utf8 ? CP_UTF8 : kCp437);
  set_emergency_restore(kRestoreConsole, restore_console);
}

}  // namespace kram::port
