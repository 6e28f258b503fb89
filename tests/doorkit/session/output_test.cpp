// The kit's output operations per terminal kind, on memory lines.
#include "doorkit/session/output.h"
#include "doorkit/testing/kit_testing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "port/signals.h"
#include "support/captured_kit.h"
#include "support/end_code.h"
#include "support/pc_colour.h"
#include "support/test_clock.h"

namespace kram {
namespace {
namespace pc = test::pc;
using doorkit::MemoryConnection;
using doorkit::TerminalKind;
using test::end_code;
using test::KitEnded;
using test::TestClock;

// A count of 0 must send nothing even on Avatar, where a run is otherwise three bytes: 0x19, the
// character, then the count as a raw byte.
TEST(KitOutput, RepeatPerTerminalKind) {
  struct Case {
    TerminalKind kind;
    char c;
    std::uint8_t count;
    std::string expected;
  };
  const Case cases[] = {
      {TerminalKind::Ansi, ' ', 0, ""},
      {TerminalKind::Avatar, '\xcd', 0, ""},
      {TerminalKind::Plain, ' ', 0, ""},
      {TerminalKind::Ansi, '\xcd', 3, "\xcd\xcd\xcd"},
      {TerminalKind::Plain, ' ', 2, "  "},
      {TerminalKind::Avatar, '\xcd', 3, std::string("\x19\xcd\x03", 3)},
  };
  for (const Case& c : cases) {
    // A fresh kit per case, so the output holds that case's bytes alone.
    test::CapturedKit kit({}, c.kind);
    doorkit::kit_repeat(c.c, c.count);
    EXPECT_EQ(kit.output(), c.expected) << static_cast<int>(c.kind) << " x" << int(c.count);
  }
}

TEST(KitOutput, ClearLinePerTerminalKind) {
  {
    test::CapturedKit kit({}, TerminalKind::Ansi);
    doorkit::kit_show("abc");
    doorkit::kit_clear_line();
    EXPECT_EQ(kit.output(), "abc\x1b[K");
  }
  {
    test::CapturedKit kit({}, TerminalKind::Avatar);
    doorkit::kit_clear_line();
    // AVATAR has its own clear-to-end-of-line command, so no spaces are needed and the column does
    // not matter.
    EXPECT_EQ(kit.output(), std::string("\x16\x07", 2));
  }
  {
    // A plain terminal: spaces to column 80, then as many backspaces, the column kept.
    test::CapturedKit kit({}, TerminalKind::Plain);
    doorkit::kit_show("\n\r(PAW A KEY!)");
    doorkit::kit_clear_line();
    // The carriage return puts the column at 0 and the prompt takes 12 cells, so 80 - 12 = 68
    // spaces go out and 68 backspaces return.
    const std::string expected = "\n\r(PAW A KEY!)" + std::string(68, ' ') + std::string(68, '\b');
    EXPECT_EQ(kit.output(), expected);
    // Emptying the capture does not start a new line for the kit, so the next text opens with its
    // own carriage return.
    kit.take_output();
    doorkit::kit_show("\rab");
    doorkit::kit_repeat(' ', 8);
    doorkit::kit_clear_line();
    // Repeated characters move the column too: 2 for "ab" and 8 spaces make 10, which leaves 70.
    EXPECT_EQ(kit.output(), "\rab        " + std::string(70, ' ') + std::string(70, '\b'));
  }
}

TEST(KitOutput, AttributesOnlyForColourTerminals) {
  {
    test::CapturedKit kit({}, TerminalKind::Plain);
    doorkit::kit_set_colour(pc::Yellow, pc::Black);
    doorkit::kit_show("x");
    EXPECT_EQ(kit.output(), "x");
  }
  {
    test::CapturedKit kit({}, TerminalKind::Avatar);
    doorkit::kit_set_colour(pc::White, pc::DarkGrey);  // a background of 8 up blinks
    doorkit::kit_set_attribute(-1);
    // Background 8 in the high four bits and foreground 15 in the low four give 0x8f; the -1 adds
    // no bytes.
    EXPECT_EQ(kit.output(), std::string("\x16\x01\x8f", 3));
  }
  {
    test::CapturedKit kit({}, TerminalKind::Ansi);
    doorkit::kit_set_colour(pc::Yellow, pc::Black);
    doorkit::kit_set_attribute(pc::Yellow);  // no change: nothing sent
    doorkit::kit_set_colour(pc::LightRed, pc::Black);
    // The first colour goes out in full after a reset. Both colours are bright on black, so the
    // second needs only its foreground, 31.
    EXPECT_EQ(kit.output(), "\x1b[0;1;33m\x1b[31m");
  }
}

TEST(KitOutput, ShowSendsEveryByteAsItStands) {
  test::CapturedKit kit;
  // The length is given outright: five printable characters, then ESC, 0xff, 0x01 and the line end
  // make 10.
  const std::string bytes("a`b~c\x1b\xff\x01\n\r", 10);
  doorkit::kit_show(bytes);
  EXPECT_EQ(kit.output(), bytes);
}

// The farewell pause and the terminal probes are the door's waits too: a caller with a short
// inactivity time-out is not dropped for them.
}  // namespace
}  // namespace kram
