// Who the program runs as, and what that user may write: the sysop's messages name the user a
// folder refuses, and the set-up check asks without writing anything.
#pragma once

#include <string>

namespace kram::port {

// The login name of the user the program runs as ("uid 1000" when the system has none).
std::string user_name();

// Whether this user may write the file at path, or, for a folder, create files in it; false
// when nothing is there. Nothing is opened or changed. On Windows only the read-only
// attribute is looked at, for files (a folder's access list is the system's to judge).
bool may_write(const std::string& path);

}  // namespace kram::port
