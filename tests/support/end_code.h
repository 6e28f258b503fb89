// The code a kit operation ended the program with, for tests on a captured kit.
#pragma once

#include "support/captured_kit.h"

namespace kram::test {

// Runs f and returns the code the kit ended with, or -1 when it did not end.
template <typename F>
int end_code(F&& f) {
  try {
    f();
  } catch (const KitEnded& ended) {
    return ended.code;
  }
  return -1;
}

}  // namespace kram::test
