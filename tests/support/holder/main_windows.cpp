// The other program of LockHolder and held_against_others on Windows: share modes belong to
// the open, so the hold is taken where the test's own opens cannot reach it.
//   holder PATH writer|reader SECONDS  holds the file, says "held" (or "failed"), keeps the
//                                      hold until standard input closes or SECONDS pass
//   holder PATH probe                  exits 0 when a writer's open gets in now, 1 when the
//                                      file is held against it, 2 on any other error
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

DWORD WINAPI end_after(void* seconds) {
  Sleep(static_cast<DWORD>(reinterpret_cast<uintptr_t>(seconds)) * 1000);
  ExitProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* path = argv[1];
  const bool probe = std::strcmp(argv[2], "probe") == 0;
  const bool reader = std::strcmp(argv[2], "reader") == 0;
  // The locked path's own holds: a reader shares reading only, a writer shares nothing. The
  // probe asks what a writer on the plain path asks, sharing both.
  const DWORD access = reader ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD share = probe ? FILE_SHARE_READ | FILE_SHARE_WRITE : reader ? FILE_SHARE_READ : 0;
  const HANDLE h =
      CreateFileA(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe) {
    if (h != INVALID_HANDLE_VALUE) return 0;
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? 1 : 2;
  }
  std::fputs(h == INVALID_HANDLE_VALUE ? "failed\n" : "held\n", stdout);
  std::fflush(stdout);
  if (h == INVALID_HANDLE_VALUE) return 2;
  const uintptr_t seconds = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 60;
  CreateThread(nullptr, 0, end_after, reinterpret_cast<void*>(seconds), 0, nullptr);
  char byte;
  DWORD n = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &n, nullptr) && n > 0) {
  }
  return 0;
}
