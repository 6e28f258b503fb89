// The kit's running state behind the kit_* operations of doorkit/kit.h, grouped by job: each
// job's state is a record of its own, declared with the job's functions in the job's header
// (start.h, input.h, output.h, supervision.h). The kit's operations take no handle, so the one
// instance lives as long as the process; only sources in doorkit/ include this header (the
// build checks it).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "doorkit/line/connection.h"
#include "doorkit/session/input.h"
#include "doorkit/session/output.h"
#include "doorkit/session/supervision.h"
#include "doorkit/sysop/sysop_channel.h"

namespace kram::doorkit {

// Settings the module hands over before kit_start.
struct KitSettings {
  std::string program_name;
  std::string door_config_path;  // read during kit_start when read_door_config is on
  bool read_door_config = false;
  bool personalities = false;
  bool force_local = false;
  bool read_drop_file = true;
  std::string caller_name;       // local mode; empty: ask on the local screen
  int node = 0;                  // the node of the command line, which the drop file should name
  bool signals_watched = false;  // kit_watch_signals ran: kit_start need not install them again
};

// Who is on the line, as the drop file and the terminal's own answers tell.
struct CallerState {
  std::string name;
  bool ansi_marked = false;  // the terminal reads escape sequences
  bool rip_marked = false;   // the terminal speaks RIPscrip
};

struct KitState {
  KitSettings settings;
  bool started = false;
  std::unique_ptr<Connection> line;
  CallerState caller;
  OutputState out;
  InputState in;
  WatchState watch;
  std::function<void(int)> exit_hook;  // tests: called in place of ending the process
  SysopChannel sysop;
};

KitState& kit_state();
KitSettings& kit_settings();
// The sysop's channel of this run, kept with the kit's state: the kit's end writes the last
// line. The module reaches it through the kit_* operations of doorkit/kit.h.
SysopChannel& kit_sysop();

// Back to the program-start state, the exit hook kept (the test hooks build on it).
void reset_kit_state();

}  // namespace kram::doorkit
