#include "kram_inspect/change_code.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "host/item_kinds.h"

namespace kram::inspect {
namespace {

// The codes as the host sees them, read off the program's own table: a counted code carries
// a number and is named by the kind's plural ("agility points"); a code with a fixed digit is
// named by the kind its digit 1 stands for, so "`R" is rabies and "`I" in heat.
struct CodeKind {
  char code;
  std::string counted;  // plural name, for codes with a count
  std::string flag;     // "rabies", "in heat", for codes with a fixed digit
};

std::string plain_name(ItemKind kind) {
  std::string name(item_name(kind));
  if (!name.empty() && name.front() == ' ') name.erase(0, 1);
  return name;
}

std::vector<CodeKind> build_kinds() {
  std::vector<CodeKind> kinds;
  for (std::size_t kind = 0; kind < kChangeCodes.size(); ++kind) {
    const ChangeCodeFormat& format = kChangeCodes[kind];
    const char code = format.prefix[1];
    if (format.counted) {
      kinds.push_back({code, plain_name(static_cast<ItemKind>(kind)) + "s", {}});
    } else if (format.prefix.back() == '1') {
      kinds.push_back({code, {}, plain_name(static_cast<ItemKind>(kind))});
    }
  }
  return kinds;
}

const CodeKind* find_kind(char code) {
  static const std::vector<CodeKind> kinds = build_kinds();
  for (const CodeKind& kind : kinds) {
    if (kind.code == code) return &kind;
  }
  return nullptr;
}

// The count as "%ld" writes a signed 32-bit value: an optional minus, then digits.
bool read_count(std::string_view text, std::int64_t& value) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

ChangeMeaning malformed(std::string why) {
  return {false, false, std::move(why)};
}

}  // namespace

ChangeMeaning describe_change_code(std::string_view code) {
  if (code == "0") return {true, false, "no change"};
  if (code.empty()) return malformed("empty field");
  if (code.front() != '`') return malformed("not a change code (no backtick)");
  if (code.size() < 2) return malformed("backtick without a code character");
  const CodeKind* kind = find_kind(code[1]);
  if (!kind) return malformed("unknown code character '" + std::string(1, code[1]) + "'");
  const std::string_view rest = code.substr(2);
  if (!kind->flag.empty()) {
    if (rest == "0") return {true, false, std::string(kind->flag) + ": no"};
    if (rest == "1") return {true, false, std::string(kind->flag) + ": yes"};
    return malformed(std::string(kind->flag) + " code needs the digit 0 or 1");
  }
  std::int64_t count = 0;
  if (!read_count(rest, count)) {
    return malformed(std::string(kind->counted) + " code without a whole signed 32-bit count");
  }
  std::string text(kind->counted);
  text += ' ';
  if (count > 0) text += '+';
  text += std::to_string(count);
  return {true, kind->code == kBonesCode[1], std::move(text)};
}

}  // namespace kram::inspect
