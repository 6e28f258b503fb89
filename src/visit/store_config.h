// KRAM.CFG beside the program: host folder, visits per day, news switch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_files.h"
#include "port/result.h"

namespace kram {

struct StoreConfig {
  std::string host_dir;
  std::int16_t plays_per_day = 1;
  std::int16_t news_enabled = 1;
};

// The lines the rules read (at most three), each as the visit takes it: cut at 125
// characters, a NUL ending it, trailing blanks and line ends removed.
std::vector<std::string> store_config_lines(std::string_view content);

// The rules applied to the file's content as a text stream delivers it (CR LF already LF);
// nothing when there is no line 1.
std::optional<StoreConfig> parse_store_config(std::string_view content);

// The file's content as the visit reads it: a text stream, as far as three lines can reach.
// When it cannot be read the failure says for the sysop which file and why.
port::Result<std::string> read_store_config_text(const std::string& path, Sharing sharing);

// Reads program_dir + "KRAM.CFG"; when it cannot be read or has no line 1, the failure says
// for the sysop which file and why.
port::Result<StoreConfig> read_store_config(const std::string& program_dir, Sharing sharing);

// What is wrong with line 1 that the file alone shows: a UTF-8 byte-order mark before it
// (which becomes part of the folder's name), or no separator at its end (the host's file names
// are put right behind it). Each with the file it is about, for the sysop's warning.
struct StoreConfigProblem {
  std::string about;
  std::string text;
};
std::vector<StoreConfigProblem> host_dir_problems(const std::string& host_dir,
                                                  const std::string& path);
// What the visit makes of line 2 (visits per day) and line 3 (the news switch) of the lines
// store_config_lines gives, a missing line named: for the sysop's check and kram-inspect.
std::string plays_per_day_meaning(const std::vector<std::string>& lines);
std::string news_meaning(const std::vector<std::string>& lines);

// Line 1 names a folder that is not there.
std::string missing_host_dir_problem(const std::string& host_dir, const std::string& path);

}  // namespace kram
