// A scratch folder removed with everything in it when the test ends.
#pragma once

#include <string>
#include <string_view>

namespace kram::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending with the separator.
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

void write_file(const std::string& path, std::string_view bytes);
std::string read_file(const std::string& path);  // empty when missing
bool file_exists(const std::string& path);

// The lines of a player information file, each ended with CR LF as the host writes them.
std::string info_file(const std::initializer_list<std::string_view>& lines);

}  // namespace kram::test
