#include "visit/visit_flow.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "host/host_files.h"
#include "host/player_info.h"
#include "host/trade_report.h"
#include "port/console.h"
#include "port/folders.h"
#include "port/paths.h"
#include "shop/catalogue.h"
#include "shop/messages.h"
#include "shop/shop.h"
#include "term/text_util.h"
#include "visit/command_line.h"
#include "visit/door_files.h"
#include "visit/play_ledger.h"
#include "visit/program_title.h"
#include "visit/set_up_check.h"
#include "visit/store_config.h"
#include "visit/title_screens.h"

namespace kram {
namespace {

// What the console phase settles before the kit starts.
struct VisitSetup {
  std::string program_dir;
  std::string ledger_path;
  HostFiles files;
  StoreConfig config;
  std::string name_line;
};

// Before the kit starts only the local console hears the program.
void console_error() {
  console_line("\n\rError!\n\r");
}

// The ends before the kit starts leave their line in the log as the kit's own ends do.
int end_before_kit(int code, std::string_view reason = {}) {
  doorkit::kit_log_end(code, reason);
  return code;
}

// Before any configuration is read the log is KRAM.LOG in the door folder, so a visit that
// ends at its first file still leaves its reason where the sysop looks. In local mode
// KRAM_LOG names another place (empty: none).
std::string first_log_path(const VisitSetup& setup) {
  if (setup.files.node == 0) {
    if (const char* log = std::getenv("KRAM_LOG")) return log;
  }
  return default_log_path(setup.program_dir);
}

// The console phase: the command line, KRAM.CFG and the name line. Either the visit's setup
// or the exit code the program ends with here.
struct ConsoleOutcome {
  std::optional<VisitSetup> setup;
  int exit_code = 0;
};

ConsoleOutcome console_phase(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine command = parse_command_line(arguments);
  if (!command.unknown_option.empty()) {
    // No file is touched: the sysop hears of it on standard error and in the system log.
    doorkit::kit_sysop_error("unknown option " + command.unknown_option +
                             ": the door is started as kram /N:<node> (kram --help tells more)");
    show_usage();
    return {std::nullopt, 0};
  }
  if (command.show_help || command.show_version) {
    if (command.show_help) show_help();
    if (command.show_version) show_version();
    return {std::nullopt, 0};
  }
  if (command.show_usage) {
    show_usage();
    return {std::nullopt, 0};
  }
  const std::string argv0 = argc > 0 ? argv[0] : "";
  if (command.check) return {std::nullopt, run_set_up_check(command, argv0)};
  VisitSetup setup;
  setup.program_dir = find_program_dir(argv0);
  setup.files.node = command.node_number;
  // The wait for a held KRAM.CFG comes before the kit: a hang-up or a sysop's kill then must
  // end the visit with the same codes as later, not by the system's default action.
  doorkit::kit_watch_signals();
  doorkit::kit_set_node(setup.files.node);
  doorkit::kit_log_to(first_log_path(setup));
  for (const CommandLineWarning& warning : command.warnings) {
    doorkit::kit_sysop_warning("command line " + warning.argument, warning.text);
  }

  const std::string config_path = store_config_path(setup.program_dir);
  port::Result<StoreConfig> config = read_store_config(setup.program_dir, setup.files.sharing());
  if (!config) {
    doorkit::kit_sysop_error(config.failure().problem);
    console_error();
    return {std::nullopt, end_before_kit(1)};
  }
  setup.config = *config;
  setup.files.dir = config->host_dir;
  for (const StoreConfigProblem& problem : host_dir_problems(setup.files.dir, config_path)) {
    doorkit::kit_sysop_warning(problem.about, problem.text);
  }

  setup.ledger_path = ledger_path(setup.program_dir);

  const std::optional<std::string> name_line = info_line(setup.files, kInfoCallerName);
  // The player information file is the first host file read: when it cannot be, a host
  // folder that is not there is the likelier cause, and the sysop is told so.
  if (!name_line && !port::is_folder(setup.files.dir)) {
    doorkit::kit_sysop_warning(config_path + " host folder",
                               missing_host_dir_problem(setup.files.dir, config_path));
  }
  setup.name_line = name_line.value_or("0").substr(0, doorkit::kCallerNameLength);
  if (setup.name_line == "1") {
    console_error();
    // The host's way of keeping a player out: not the installation's fault, so no warning.
    return {std::nullopt, end_before_kit(0, "the name line of " + setup.files.info_path() +
                                                " is 1, which refuses the visit")};
  }
  return {std::move(setup), 0};
}

// Starting the kit: its settings, then the line settled for the door.
void start_kit_phase(const VisitSetup& setup) {
  if (setup.files.node == 0) {
    doorkit::kit_force_local();
    doorkit::kit_skip_drop_file();
    doorkit::kit_set_caller_name(setup.name_line);
  } else {
    doorkit::kit_use_door_config(setup.files.door_config_path());
    doorkit::kit_enable_personalities();
  }
  doorkit::kit_set_program_name(program_title());

  doorkit::kit_start();
  if (setup.files.node == 0) {
    doorkit::kit_set_time_limit_minutes(60);
    doorkit::kit_set_inactivity_timeout(0);
  }
}

[[noreturn]] void finish_visit() {
  show_farewell_screen();
  doorkit::kit_finish(doorkit::kExitNormal, false);
}

// The door itself: the title, the caller's standing, the day's ledger and the street.
[[noreturn]] void door_phase(const VisitSetup& setup) {
  const HostFiles& files = setup.files;
  RandomGenerator random{static_cast<std::uint32_t>(doorkit::clock_seconds()) & 0xffffu};
  doorkit::kit_detect_terminal();
  doorkit::kit_set_colour_delimiter('~');
  doorkit::kit_set_status_text(kStatusLineText);

  show_start_rip_scene(files);
  show_title_screen();

  // The caller's bones: none ends the visit uncounted.
  const PlayerStanding start = read_player_standing(files, info_line(files, kInfoBones));
  ShopStanding standing;
  standing.bones = start.bones;
  if (standing.bones == 0) {
    show_message(Message::NoBones);
    finish_visit();
  }

  for (std::size_t slot = 0; slot < standing.holdings.size(); ++slot) {
    standing.holdings[slot] = info_int(files, kHoldingsLine[slot]);
  }
  if (check_play_ledger(setup.ledger_path, files.sharing(), doorkit::kit_caller_name(),
                        setup.config.plays_per_day) == LedgerVerdict::UsedUp) {
    show_message(Message::TurnsUsedUp);
  } else {
    TradeReporter reporter(files, start, setup.config.news_enabled == 1, program_title());
    Shop shop(standing, files, reporter, random);
    shop.street_menu();
  }
  finish_visit();
}

}  // namespace

int run_visit(int argc, char** argv) {
  port::prepare_standard_streams();
  doorkit::kit_use_system_log();
  const ConsoleOutcome console = console_phase(argc, argv);
  if (!console.setup) return console.exit_code;
  start_kit_phase(*console.setup);
  door_phase(*console.setup);
}

}  // namespace kram
