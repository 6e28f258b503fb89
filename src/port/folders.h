// Folders: what a folder holds, and whether a path is one.
#pragma once

#include <string>
#include <vector>

#include "port/result.h"

namespace kram::port {

// The names in the folder (without "." and ".."), in the system's order.
Result<std::vector<std::string>> folder_entries(const std::string& folder);
bool is_folder(const std::string& path);

}  // namespace kram::port
