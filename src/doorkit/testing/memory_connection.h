// A caller on a memory line, for tests and benchmarks: the program itself never uses it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/line/connection.h"

namespace kram::doorkit {

// A line whose output is kept and whose caller types the given keys one at a time, each when
// the kit waits for input (a caller answering prompts). Keys given to type_ahead arrive at
// once, as keys typed while the screen is drawn. When the keys run out and the kit waits for
// more, it reports a hang-up, as the end of a piped standard input does.
class MemoryConnection : public Connection {
 public:
  explicit MemoryConnection(std::string keys = {}, bool remote = false)
      : keys_(std::move(keys)), remote_(remote) {}

  bool send(std::string_view bytes) override;
  ReadStatus receive(std::string& keys, int timeout_ms) override;
  bool remote() const override { return remote_; }
  void set_remote(bool remote) { remote_ = remote; }

  void add_keys(std::string_view keys) { keys_.append(keys); }
  // A terminal that answers: once bytes holding request have been sent, reply arrives
  // delay_ms later (by the kit's clock), as input that is not one of the typed keys.
  void answer(std::string_view request, std::string_view reply, int delay_ms = 0);
  // The same in pieces, as a line may deliver it: each piece delay_ms after the one before
  // (the first after the request), each read on its own.
  struct Piece {
    std::string bytes;
    int delay_ms;
  };
  void answer_in_pieces(std::string_view request, std::vector<Piece> pieces);
  void type_ahead(std::string_view keys) { typed_ahead_.append(keys); }
  // Once the keys run out, a wait times out (after sleeping its time) instead of hanging up.
  void stay_connected() { stay_connected_ = true; }
  const std::string& output() const { return output_; }
  std::string take_output();
  std::size_t keys_left() const { return keys_.size() - next_ + typed_ahead_.size(); }

 private:
  std::string keys_;
  std::size_t next_ = 0;
  std::string typed_ahead_;
  std::string output_;
  bool remote_;
  bool stay_connected_ = false;
  struct Answer {
    std::string request;
    std::vector<Piece> pieces;
  };
  std::vector<Answer> answers_;
  struct Due {
    std::string bytes;
    std::int64_t at_ms;
  };
  std::deque<Due> pending_reply_;
};

}  // namespace kram::doorkit
