// The shop's framed message box and its nine messages.
#pragma once

#include <string_view>

namespace kram {

enum class Message : int {
  NoBones = 1,
  TurnsUsedUp = 2,
  TooGreedy = 3,
  TooPoor = 4,
  NoBankrupting = 5,
  NotHeld = 6,
  InHeatAlready = 7,
  SafeDay = 8,
  NeedsNewerHost = 9,
};

// The message's text, exactly 50 characters, the inside width of the box.
std::string_view message_text(Message message);
// The box with the message, then the key prompt.
void show_message(Message message);

}  // namespace kram
