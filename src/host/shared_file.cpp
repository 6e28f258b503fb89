#include "host/shared_file.h"

// Placeholder until the shared opens land: every open fails.
namespace kram {
SharedFile::SharedFile(int fd, bool text, bool append_writes)
    : fd_(fd), text_(text), append_writes_(append_writes) {}
SharedFile::SharedFile(SharedFile&& other) noexcept {
  *this = std::move(other);
}
SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
  fd_ = other.fd_;
  other.fd_ = -1;
  return *this;
}
SharedFile::~SharedFile() {}
void SharedFile::close_now() {}
bool SharedFile::read_line(std::string&, std::size_t) {
  return false;
}
std::size_t SharedFile::read(void*, std::size_t) {
  return 0;
}
std::size_t SharedFile::write(std::string_view) {
  return 0;
}
bool SharedFile::seek(std::int64_t, int) {
  return false;
}
std::int64_t SharedFile::tell() {
  return 0;
}
std::int64_t SharedFile::size() {
  return 0;
}
bool SharedFile::truncate(std::int64_t) {
  return false;
}
bool SharedFile::flush() {
  return false;
}
std::optional<SharedFile> open_shared_file(const std::string&, std::string_view, int) {
  return std::nullopt;
}
std::optional<SharedFile> shared_open(const std::string&, std::string_view) {
  return {};
}
std::optional<SharedFile> shared_open_append(const std::string&, std::string_view) {
  return {};
}
std::optional<SharedFile> shared_open_truncate(const std::string&, std::string_view) {
  return {};
}
void shared_close(SharedFile&&) {}
}  // namespace kram
