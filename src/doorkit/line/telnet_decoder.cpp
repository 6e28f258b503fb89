#include "doorkit/line/telnet_decoder.h"

namespace kram::doorkit {
namespace {
constexpr unsigned char kIac = 255;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kWill = 251;
constexpr unsigned char kDont = 254;
}  // namespace

void TelnetDecoder::feed(std::string_view bytes, std::string& keys) {
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    switch (state_) {
      case State::Data:
        if (b == kIac) {
          state_ = State::Iac;
          continue;
        }
        break;  // a data byte: the Enter rule below
      case State::SubIac:
        if (b == kSe) {
          state_ = State::Data;
          continue;
        }
        if (b == kIac) {  // an escaped 255 inside the subnegotiation's data
          state_ = State::Sub;
          continue;
        }
        // A subnegotiation cut short by another command: that command counts as after IAC.
        state_ = State::Iac;
        [[fallthrough]];
      case State::Iac:
        if (b == kIac) {
          state_ = State::Data;
          break;  // IAC IAC is the data byte 255
        }
        if (b >= kWill && b <= kDont) {
          state_ = State::Option;
        } else if (b == kSb) {
          state_ = State::Sub;
        } else {
          state_ = State::Data;  // a two-byte command, or one we do not know: dropped
        }
        continue;
      case State::Option:
        // The BBS settled the options before the door started; answering would reopen them.
        state_ = State::Data;
        continue;
      case State::Sub:
        // Dropped as they come, so a subnegotiation that never ends costs no memory.
        if (b == kIac) state_ = State::SubIac;
        continue;
    }
    // Enter: CR is delivered at once; an LF or NUL right after it completes the same Enter.
    // The flag waits for the next data byte, across commands and reads alike.
    if (after_cr_ && (b == '\n' || b == 0)) {
      after_cr_ = false;
      continue;
    }
    after_cr_ = b == '\r';
    keys.push_back(c);
  }
}

std::string telnet_escape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out.push_back(c);
    if (static_cast<unsigned char>(c) == kIac) out.push_back(c);
  }
  return out;
}

}  // namespace kram::doorkit
