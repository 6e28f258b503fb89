// The three host-side files a sysop may want to look into, read from their bytes: never
// failing on bad content, reporting each torn or malformed piece with its offset.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kram_inspect/render.h"

namespace kram::inspect {

enum class FileKind { Unknown, Note, Ledger, News, Info, StoreConfig, DoorConfig };

// NOTE.<anything>, KRAM.DAT, KNL.NWS, INFO.<anything>, KRAM.CFG and KNL<node>.CFG, in any
// letter case, by the last part of the path.
FileKind kind_from_name(std::string_view path);
// The node of a KNL<node>.CFG's name; 0 for any other name.
int node_of_door_config(std::string_view path);

struct Problem {
  std::size_t offset = 0;  // from the start of the file
  std::string what;
};

struct Report {
  std::string text;  // what is shown, problems included, each line ended with '\n'
  std::vector<Problem> problems;
};

// The host's texts in each report are shown for a terminal or file of the given charset
// (render_text).
Report inspect_note_file(std::string_view bytes, TextStyle style,
                         port::ScreenCharset charset = port::ScreenCharset::Utf8);
Report inspect_ledger_file(std::string_view bytes,
                           port::ScreenCharset charset = port::ScreenCharset::Utf8);
// The last `last_items` news items (all when 0): a line followed by the shop's rule line is
// one item; any other line is an item of its own.
Report inspect_news_file(std::string_view bytes, std::size_t last_items, TextStyle style,
                         port::ScreenCharset charset = port::ScreenCharset::Utf8);

// The files a visit reads before it opens the shop, each as the door reads it. The player
// information file and KRAM.CFG are given as their text streams deliver them (CR LF as LF,
// nothing after a Ctrl-Z); a door configuration as its bytes.
Report inspect_info_file(std::string_view content, TextStyle style,
                         port::ScreenCharset charset = port::ScreenCharset::Utf8);
Report inspect_store_config(std::string_view content, const std::string& path,
                            port::ScreenCharset charset = port::ScreenCharset::Utf8);
Report inspect_door_config(std::string_view bytes, std::string_view name, int node,
                           port::ScreenCharset charset = port::ScreenCharset::Utf8);

}  // namespace kram::inspect
