/*
 * Keeps one process-wide visit record, shared by mutable reference and reset in place by
 * assignment.
 */
#include "visit/visit_state.h"

namespace kram {
namespace {
VisitState g_visit;
}

VisitState& visit_state() { return g_visit; }

void reset_visit_state() { g_visit = VisitState{}; }

std::string program_title() {
  return "Scruffy's VEDIDAD AZER v." + std::string(kProgramVersion);
}

}  // namespace kram
