// The same visit through the Linux program and through the Windows one under wine, each
// through pipes, each against a host folder of the same files: the bytes on standard output,
// the notes and the news must be the same, and so must the exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/visit_driver.h"

namespace kram::test {
namespace {
using namespace std::chrono_literals;

struct Visit {
  std::string output;
  std::optional<int> exit_code;
  std::string note;
  std::string news;
  std::string failure;
};

Visit run_visit(const RunOptions& options, const std::string& host) {
  Visit visit;
  ProgramRun run(options);
  VisitDriver caller(run, {}, 60s);
  if (const testing::AssertionResult done = caller.trade_visit(); !done) {
    visit.failure = std::string(done.message()) + "; output: " + run.output() +
                    "; stderr: " + run.error_output();
    return visit;
  }
  visit.exit_code = run.wait_exit(60s);
  visit.output = run.output();
  visit.note = read_file(host + "NOTE.3");
  visit.news = read_file(host + "KNL.NWS");
  return visit;
}

// The nagging prompt is picked by a generator seeded from the clock's second, which two runs
// cannot share: its phrase is masked, its colours and place are kept.
std::string with_nag_phrases_masked(const std::string& output) {
  static const std::regex phrase("\x1b\\[33m[^\x1b\n]*,\x1b\\[31m Rex\x1b\\[33m\\.");
  return std::regex_replace(output, phrase, "\x1b[33m<phrase>,\x1b[31m Rex\x1b[33m.");
}

// The path wine's drive Z: gives a POSIX path, written with backslashes.
std::string on_drive_z(const std::string& path) {
  std::string out = "Z:" + path;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

TEST(WindowsParity, LocalVisitThroughPipesSendsTheSameBytesAsOnLinux) {
  const std::string windows_build = KRAM_WINDOWS_BUILD_DIR;
  const std::string program = windows_build + "/kram.exe";
  const std::string wine_run = windows_build + "/wine-run";
  if (access(program.c_str(), R_OK) != 0 || access(wine_run.c_str(), X_OK) != 0) {
    GTEST_SKIP() << "no Windows build with wine at " << windows_build
                 << " (cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)";
  }
  // The same host files for both; each program gets its own copy to write its trades in.
  DoorFolder linux_folder;
  DoorFolder windows_folder;
  for (DoorFolder* folder : {&linux_folder, &windows_folder}) {
    write_file(folder->host() + "INFO.0", standard_info("Rex", "5000", "1"));
  }
  linux_folder.write_config("4", "1");
  // On Windows the host folder is written as a Windows sysop writes it: drive and backslashes.
  write_file(windows_folder.door() + "KRAM.CFG",
             on_drive_z(windows_folder.host()) + "\r\n4\r\n1\r\n");
  std::filesystem::copy_file(program, windows_folder.door() + "KRAM.EXE");
  RunOptions windows_options;
  windows_options.program = wine_run;
  windows_options.arguments = {on_drive_z(windows_folder.door()) + "KRAM.EXE", "/N:0"};

  const Visit on_linux = run_visit(linux_folder.options(0), linux_folder.host());
  const Visit on_windows = run_visit(windows_options, windows_folder.host());
  ASSERT_EQ(on_linux.failure, "");
  ASSERT_EQ(on_windows.failure, "");
  EXPECT_EQ(on_linux.exit_code, 0);
  EXPECT_EQ(on_windows.exit_code, on_linux.exit_code);
  EXPECT_EQ(with_nag_phrases_masked(on_windows.output), with_nag_phrases_masked(on_linux.output));
  // Every prompt (one per screen the caller saw) was found and masked, so the comparison
  // above covers everything else.
  const auto count = [](const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
      ++n;
    }
    return n;
  };
  const std::string masked = with_nag_phrases_masked(on_linux.output);
  EXPECT_EQ(count(masked, "<phrase>"), count(on_linux.output, " Rex\x1b[33m."));
  EXPECT_GE(count(masked, "<phrase>"), 5u);
  EXPECT_EQ(on_linux.note.size(), 2u * 715);
  EXPECT_EQ(on_windows.note, on_linux.note);
  EXPECT_FALSE(on_linux.news.empty());
  EXPECT_EQ(on_windows.news, on_linux.news);
  EXPECT_EQ(read_file(windows_folder.door() + "KRAM.DAT"),
            read_file(linux_folder.door() + "KRAM.DAT"));
}

}  // namespace
}  // namespace kram::test
