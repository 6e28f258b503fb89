// Paths as the system writes them: the separator it puts between folders, the ones it
// accepts, where the running program's file lies, and a path named in full for the sysop.
#pragma once

#include <string>
#include <string_view>

namespace kram::port {

// The separator the system writes between folders ('/'; '\' on Windows).
char path_separator();
// Whether the system takes c as a separator ('/'; '\' and '/' on Windows).
bool is_path_separator(char c);
// Whether path names a file without the working folder: "/..." ; on Windows "C:\...", "\..."
// or a "\\server\share" path.
bool is_absolute_path(std::string_view path);
// The full path of the running program's file; empty when the system cannot tell.
std::string executable_path();
// The working folder, ending with a separator; "./" (".\" on Windows) when it cannot be told.
std::string working_folder();
// A path as the sysop finds it from anywhere: a relative one gets the working folder in front.
std::string full_path(std::string_view path);
// The folder part of a path, through its last separator; empty when it has none.
std::string folder_of(std::string_view path);

}  // namespace kram::port
