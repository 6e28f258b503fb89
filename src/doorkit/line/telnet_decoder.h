// Input side of a telnet connection the BBS has already negotiated: commands and
// subnegotiations are dropped (never answered), CR LF and CR NUL are one Enter. The state is
// kept between reads, since a command may be split across two of them.
#pragma once

#include <string>
#include <string_view>

namespace kram::doorkit {

class TelnetDecoder {
 public:
  // Appends the caller's keys found in bytes to keys.
  void feed(std::string_view bytes, std::string& keys);

 private:
  enum class State { Data, Iac, Option, Sub, SubIac };
  State state_ = State::Data;
  bool after_cr_ = false;
};

// Output side: every data byte 255 doubled.
std::string telnet_escape(std::string_view bytes);

}  // namespace kram::doorkit
