#include "host/host_files.h"

namespace kram {

// Node 0 is the sysop's console; boards number their lines from 1, so node 1 is one line of
// many and locks like the others.
Sharing sharing_for_node(int node) {
  return node >= 1 ? Sharing::Locked : Sharing::Plain;
}

std::string HostFiles::info_path() const {
  return dir + "INFO." + std::to_string(node);
}

std::string HostFiles::note_path(std::int32_t note_number) const {
  // The host names the file by the number's low 16 bits, read as signed.
  const auto low = static_cast<std::int16_t>(static_cast<std::uint16_t>(note_number & 0xffff));
  return dir + "NOTE." + std::to_string(low);
}

std::string HostFiles::news_path() const {
  return dir + "KNL.NWS";
}

std::string HostFiles::door_config_path() const {
  return dir + "KNL" + std::to_string(node) + ".CFG";
}

}  // namespace kram
