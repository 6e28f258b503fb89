// What a change code in a note record tells the host game to change in the player's record.
#pragma once

#include <string>
#include <string_view>

namespace kram::inspect {

struct ChangeMeaning {
  bool well_formed = false;
  bool is_bones = false;  // the "`G" code the bones field must carry
  std::string text;       // "agility points +1", "in heat: yes"; why not, when malformed
};

// Reads one change-code field as the host does: a backtick, a code character, then a signed
// decimal count ("%ld" form) or, for the rabies and heat codes, a fixed digit. The extra
// change's plain "0" means no change.
ChangeMeaning describe_change_code(std::string_view code);

}  // namespace kram::inspect
