// The folder a BBS starts the door in may hold anything: drop files of every kind in any
// letter case, folders, links and pipes under their names, files left from other doors. The
// search must pick the first kind present as a regular file, and the reading must give what
// that file's own reader gives; a pipe or a folder under a drop file's name is passed over
// without waiting on it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "doorkit/bbs_files/drop_file.h"
#include "drop_info_check.h"
#include "support/temp_dir.h"

namespace {
using namespace kram::doorkit;

const char* const kKinds[] = {"DOOR32.SYS", "DOOR.SYS", "DORINFO1.DEF"};

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

int kind_of(const std::string& name) {
  for (int k = 0; k < 3; ++k) {
    if (same_ignoring_case(name, kKinds[k])) return k;
  }
  return 3;
}

// Only a folder (or a link to one) under a drop file's name is passed over: anything else is
// the drop file, read or refused.
bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry's name: one of the drop files' names in a case the bits choose, or raw bytes
// that the system accepts as a name.
std::string entry_name(std::uint8_t how, const std::string& raw) {
  if (how % 4 != 3) {
    std::string name = kKinds[how % 4];
    for (std::size_t i = 0; i < name.size(); ++i) {
      if ((how >> (2 + i % 6)) & 1) {
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
      }
    }
    return name;
  }
  std::string name;
  for (char c : raw) {
    if (c != '/' && c != '\0') name.push_back(c);
  }
  if (name.empty() || name == "." || name == "..") name = "x";
  return name.substr(0, 200);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kram::test::TempDir dir;
  std::vector<std::string> names;
  // Entries: a type byte, a name byte, a length byte and that many bytes (the raw name or
  // the contents). Type: 0-3 a file, 4 a folder, 5 a pipe, 6 a link to an earlier entry, 7 a
  // dangling link.
  for (std::size_t i = 0; i + 3 <= size && names.size() < 12;) {
    const std::uint8_t type = data[i] % 8, how = data[i + 1];
    const std::size_t length = std::min<std::size_t>(data[i + 2], size - i - 3);
    const std::string bytes(reinterpret_cast<const char*>(data) + i + 3, length);
    i += 3 + length;
    const std::string name = entry_name(how, bytes);
    const std::string path = dir.file(name);
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    bool made = true;
    if (type < 4) {
      kram::test::write_file(path, bytes);
    } else if (type == 4) {
      made = ::mkdir(path.c_str(), 0700) == 0;
    } else if (type == 5) {
      made = ::mkfifo(path.c_str(), 0600) == 0;
    } else if (type == 6 && !names.empty()) {
      made = ::symlink(names[how % names.size()].c_str(), path.c_str()) == 0;
    } else {
      made = ::symlink("gone", path.c_str()) == 0;
    }
    if (made) names.push_back(name);
  }

  std::optional<std::string> expected;
  int expected_kind = 3;
  for (const std::string& name : names) {
    const int kind = kind_of(name);
    if (kind == 3 || is_folder(dir.file(name))) continue;
    if (kind < expected_kind || (kind == expected_kind && name < *expected)) {
      expected = name;
      expected_kind = kind;
    }
  }

  const std::string folder =
      size > 0 && (data[0] & 0x80) ? dir.path() : dir.path().substr(0, dir.path().size() - 1);
  const kram::port::Result<std::string> found = find_drop_file(folder);
  if (found.has_value() != expected.has_value()) std::abort();
  if (found && *found != dir.file(*expected)) std::abort();

  const kram::port::Result<DropFile> read = load_drop_file(folder);
  const std::optional<DropInfo> info = read ? std::optional<DropInfo>(read->info) : std::nullopt;
  kram::fuzzing::check_drop_info(info);
  if (found && !is_regular(*found)) {
    if (info) std::abort();  // a pipe or a dangling link is refused, not waited on
  } else if (found) {
    const std::string bytes = kram::test::read_file(*found);
    std::optional<DropInfo> direct = expected_kind == 0   ? parse_door32(bytes)
                                     : expected_kind == 1 ? parse_door_sys(bytes)
                                                          : parse_dorinfo(bytes);
    if (bytes.size() <= 64 * 1024 && direct.has_value() != info.has_value()) std::abort();
    if (info && direct &&
        (info->caller_name != direct->caller_name || info->node != direct->node ||
         info->time_left_minutes != direct->time_left_minutes)) {
      std::abort();
    }
  } else if (info) {
    std::abort();
  }
  return 0;
}
