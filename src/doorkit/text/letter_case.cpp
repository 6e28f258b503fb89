/*
 * Folds by plain ASCII ranges, without the locale; the comparison checks lengths first, then folds
 * byte by byte, so it needs no copies of the texts.
 */
#include "doorkit/text/letter_case.h"

namespace kram::doorkit {

char fold_case(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string fold_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = fold_case(c);
  return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold_case(a[i]) != fold_case(b[i])) return false;
  }
  return true;
}

}  // namespace kram::doorkit
