/*
 * Lays out a door directory and a host directory under one root and places the program in the
 * first. The configuration written beside the program names the host directory, where the player
 * files go, and the run options pass the node number as an argument.
 */
#include <filesystem>

#include "port/paths.h"
#include "support/platform.h"
#include "support/program_run.h"

namespace kram::test {

DoorFolder::DoorFolder() {
  // The trailing separator matters: file paths are built by appending the bare name, as in door_ +
  // "KRAM.CFG".
  door_ = root_.file("door") + port::path_separator();
  host_ = root_.file("host") + port::path_separator();
  std::filesystem::create_directory(door_);
  std::filesystem::create_directory(host_);
  place_program(KRAM_BINARY, program());
}

std::string DoorFolder::program() const {
  return door_ + program_file_name();
}

void DoorFolder::write_config(std::string_view plays, std::string_view news) {
  write_file(door_ + "KRAM.CFG",
             host_ + "\r\n" + std::string(plays) + "\r\n" + std::string(news) + "\r\n");
}

void DoorFolder::write_info(int node, const std::initializer_list<std::string_view>& lines) {
  write_file(host_ + "INFO." + std::to_string(node), info_file(lines));
}

RunOptions DoorFolder::options(int node) const {
  RunOptions o;
  o.program = program();
  o.arguments = {"/N:" + std::to_string(node)};
  return o;
}

// A line's position is its meaning, so the count must stay exact: 7 lines, 30 zeros for 8 to 37,
// then 2 more make 39.
std::string standard_info(std::string_view name, std::string_view bones, std::string_view factor) {
  std::string out;
  auto line = [&](std::string_view text) {
    out.append(text);
    out.append("\r\n");
  };
  line("3");     // 1 note file number
  line(factor);  // 2 price factor
  line("1");     // 3 in-heat item listed
  line(name);    // 4 name
  line(name);    // 5 name line
  line("0");     // 6 graphics mode
  line(bones);   // 7 bones
  // 8 to 37: held counts, the heat state (26) and the rest
  for (int n = 8; n <= 37; ++n) line("0");
  line("2.02");  // 38 host version
  line("0");     // 39 jump flag
  return out;
}

}  // namespace kram::test
