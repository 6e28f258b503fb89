// The door kit's own state and the hooks that let tests run screens without a real line.
// The module reaches the kit only through the kit_* operations of term/kit.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "doorkit/connection.h"
#include "doorkit/terminal_encoder.h"

namespace kram::doorkit {

// The kit's own exit codes, fixed and listed in the README.
enum KitExit : int {
  kExitNormal = 0,
  kExitCarrierLost = 2,   // end of input, hang-up, dead socket, SIGHUP
  kExitTimeUp = 3,        // the caller's time limit used up
  kExitInactivity = 4,    // no key for the inactivity time-out
  kExitNoDoorInfo = 5,    // drop file or door configuration unreadable
  kExitEndedBySysop = 6,  // the sysop's key at the local screen, or SIGTERM
};

// Settings the module hands over before kit_start.
struct KitSettings {
  std::string program_name;
  std::string door_config_path;   // read during kit_start when read_door_config is on
  bool read_door_config = false;
  bool personalities = false;
  bool force_local = false;
  bool read_drop_file = true;
  std::string caller_name;        // local mode; empty: ask on the local screen
};

KitSettings& kit_settings();

// Starts the kit on the given line without drop files or configuration; the kit then behaves
// as after kit_start. Used by tests and benchmarks.
void start_for_test(std::unique_ptr<Connection> line, TerminalKind kind,
                    std::string caller_name = "Tester");
// Forgets every setting and the line, as at program start.
void reset_for_test();
// Called with the exit code in place of ending the process (tests throw from it). The hook
// must not return; when it does the process ends after all.
void set_exit_hook(std::function<void(int code)> hook);

}  // namespace kram::doorkit
