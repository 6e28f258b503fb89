// Paths as the system writes them: the separator it puts between folders, the ones it
// accepts, and where the running program's file lies. One implementation per system.
#pragma once

#include <string>
#include <string_view>

namespace kram::doorkit {

// The separator the system writes between folders ('/'; '\' on Windows).
char path_separator();
// Whether the system takes c as a separator ('/'; '\' and '/' on Windows).
bool is_path_separator(char c);
// Whether path names a file without the working folder: "/..." ; on Windows "C:\...", "\..."
// or a "\\server\share" path.
bool is_absolute_path(std::string_view path);
// The full path of the running program's file; empty when the system cannot tell.
std::string executable_path();

}  // namespace kram::doorkit
