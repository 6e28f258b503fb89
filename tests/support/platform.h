// What the test support does differently per system: scratch folders, putting the built
// program into a door folder, and its file name there.
#pragma once

#include <string>

namespace kram::test {

// A new empty folder under the system's temporary folder; the path ends with the separator.
std::string make_temp_dir();
// The built program at path, as a sysop installs it (a symlink on POSIX, a copy on Windows).
void place_program(const std::string& binary, const std::string& path);
// The program's file name in a door folder.
std::string program_file_name();
// The full path of the running test program, as the system's own records give it.
std::string running_program_path();

}  // namespace kram::test
