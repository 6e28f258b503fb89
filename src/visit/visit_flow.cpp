#include "visit/visit_flow.h"

#include <optional>
#include <string>
#include <vector>

#include "doorkit/clock.h"
#include "host/player_info.h"
#include "shop/catalogue.h"
#include "shop/menus.h"
#include "shop/trade_rules.h"
#include "doorkit/kit.h"
#include "term/rip_scene.h"
#include "term/text_util.h"
#include "visit/command_line.h"
#include "visit/play_ledger.h"
#include "visit/store_config.h"
#include "visit/title_screens.h"
#include "visit/visit_state.h"

namespace kram {
namespace {

// Before the kit starts only the local console hears the program.
void console_error() {
  console_line("\n\rError!\n\r");
}

void load_holdings() {
  VisitState& v = visit_state();
  for (std::size_t slot = 0; slot < v.holdings.size(); ++slot) {
    v.holdings[slot] = info_int(kHoldingsLine[slot]);
  }
}

// The standing the trade reports fall back on when their own read of the file fails; kept
// only when every value really came from the file.
void note_start_standing(const std::optional<std::string>& bones_line) {
  StartStanding& start = visit_state().start;
  start = StartStanding{};
  if (!bones_line) return;
  const std::optional<std::string> note_line = info_line(1);
  const std::optional<std::string> name_line = info_line(4);
  if (!note_line || !name_line) return;
  start.note_number = info_long_of(*note_line);
  start.player_name = *name_line;
  start.bones = info_long_of(*bones_line);
  start.read = true;
}

[[noreturn]] void finish_visit() {
  show_farewell_screen();
  kit_finish(0, false);
}

}  // namespace

int run_visit(int argc, char** argv) {
  VisitState& v = visit_state();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);

  // 1. program_dir and the node.
  v.program_dir = find_program_dir(argc > 0 ? argv[0] : "");
  const CommandLine command = parse_command_line(arguments);
  if (command.show_usage) {
    show_usage();
    return 0;
  }
  v.node_number = command.node_number;

  // 2. the store configuration; 3. the visits-per-day rule.
  if (read_store_config() != 0) {
    console_error();
    return 1;
  }
  if (v.plays_per_day > 4) v.plays_per_day = 1;

  // 4-5. the title and the ledger path.
  const std::string title = program_title();
  v.ledger_path = v.program_dir + "KRAM.DAT";
  trim_line_end(v.ledger_path);

  // 6-7. the name line.
  std::string name_line = info_text(5).substr(0, 35);
  if (name_line == "1") {
    console_error();
    return 0;
  }

  // 8-9. the kit's settings.
  if (v.node_number == 0) {
    kit_force_local();
    kit_skip_drop_file();
    kit_set_caller_name(name_line);
  } else {
    std::string door_config = v.host_dir + "KNL" + std::to_string(v.node_number) + ".CFG";
    trim_line_end(door_config);
    kit_use_door_config(door_config);
    kit_enable_personalities();
  }
  kit_set_program_name(title);

  // 10-15. start the kit and settle the line.
  kit_start();
  if (v.node_number == 0) {
    kit_set_time_limit_minutes(60);
    kit_set_inactivity_timeout(0);
  }
  random_seed(static_cast<std::uint32_t>(doorkit::clock_seconds()) & 0xffffu);
  kit_detect_terminal(0);
  kit_set_colour_delimiter('~');
  kit_set_status_text(kStatusLineText);

  // 16-17. the RIP scene and the title.
  show_rip_scene("Scrufy's");
  show_title_screen();

  // 18. the caller's bones: none ends the visit uncounted.
  const std::optional<std::string> bones_line = info_line(7);
  v.bones_in_paw = bones_line ? info_long_of(*bones_line) : 0;
  note_start_standing(bones_line);
  if (v.bones_in_paw == 0) {
    show_message(1);
    finish_visit();
  }

  // 19-21. held counts, the day's ledger, the street.
  load_holdings();
  if (check_play_ledger() == 1) {
    show_message(2);
  } else {
    street_menu();
  }
  finish_visit();
}

}  // namespace kram
