/*
 * Keeps one unsynchronised, process-wide drain limit, which the POSIX wait for room rereads every
 * slice.
 */
#include "port/stream.h"

namespace kram::port {
namespace {
int g_drain_limit_ms = kDrainLimitMs;
}

void set_drain_limit_ms(int ms) {
  g_drain_limit_ms = ms > 0 ? ms : kDrainLimitMs;
}

int drain_limit_ms() {
  return g_drain_limit_ms;
}

}  // namespace kram::port
