// Where the host game's files are, and how this node shares them with the other nodes.
#pragma once

#include <cstdint>
#include <string>

namespace kram {

// Plain: the file is opened as the stream open would, once, and no hold is taken (the node
// counts on being the only user). Locked: held against every other node from open to close,
// waiting for a holder up to the limit.
enum class Sharing { Plain, Locked };

// The one place the rule lives: which nodes take the locked path.
Sharing sharing_for_node(int node);

struct HostFiles {
  std::string dir;        // the host's folder, used as a prefix unchanged
  std::int16_t node = 0;  // 0 is local mode

  Sharing sharing() const { return sharing_for_node(node); }
  std::string info_path() const;                          // dir + "INFO." + node
  std::string note_path(std::int32_t note_number) const;  // dir + "NOTE." + low 16 bits, signed
  std::string news_path() const;                          // dir + "KNL.NWS"
  std::string door_config_path() const;                   // dir + "KNL" + node + ".CFG"
};

}  // namespace kram
