// The sysop's keyboard beside a remote caller: keys read from the kit's own standard input,
// which the test replaces with a pipe it types into.
#include "doorkit/session/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string_view>

#include "doorkit/kit.h"
#include "doorkit/line/key_sequences.h"
#include "doorkit/session/kit_state.h"
#include "doorkit/testing/kit_testing.h"
#include "support/captured_kit.h"
#include "support/test_clock.h"

namespace kram::doorkit {
namespace {

// Standard input is a pipe for as long as the keyboard lives; it is put back after.
class SysopKeyboard {
 public:
  SysopKeyboard() {
    saved_stdin_ = dup(0);
    EXPECT_EQ(pipe(keys_), 0);
    EXPECT_EQ(pipe(idle_), 0);
    dup2(keys_[0], 0);
  }
  ~SysopKeyboard() {
    dup2(saved_stdin_, 0);
    for (int fd : {saved_stdin_, keys_[0], keys_[1], idle_[0], idle_[1]}) close(fd);
  }
  void type(std::string_view keys) {
    EXPECT_EQ(write(keys_[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // A descriptor nothing ever arrives on, for the caller's line to be waited on with.
  int idle_fd() const { return idle_[0]; }

 private:
  int saved_stdin_ = -1;
  int keys_[2] = {-1, -1};
  int idle_[2] = {-1, -1};
};

// A remote caller's memory line that, as the real lines do, has a descriptor the kit can wait
// on beside the keyboard.
class CallerLine : public MemoryConnection {
 public:
  explicit CallerLine(int fd) : MemoryConnection({}, true), fd_(fd) {}
  int input_fd() const override { return fd_; }

 private:
  int fd_;
};

class LocalKeyboard : public testing::Test {
 protected:
  void SetUp() override {
    reset_for_test();
    set_exit_hook([](int code) { throw test::KitEnded{code}; });
    auto line = std::make_unique<CallerLine>(keyboard_.idle_fd());
    line->stay_connected();
    caller_ = line.get();
    start_for_test(std::move(line), TerminalKind::Ansi);
    kit_state().in.local_keyboard = true;
  }
  void TearDown() override {
    reset_for_test();
    set_exit_hook(nullptr);
  }
  SysopKeyboard keyboard_;
  test::TestClock clock_;
  CallerLine* caller_ = nullptr;
};

TEST_F(LocalKeyboard, FlushForgetsAnEscHeldFromTheSysopsKeyboard) {
  keyboard_.type("\x1b");
  EXPECT_EQ(kit_get_key(false), 0);  // held: it may begin a cursor key
  kit_flush_input();
  clock_.advance_ms(2 * kSequenceGapMs);
  EXPECT_EQ(kit_get_key(false), 0) << "the ESC typed before the flush came out after it";
  // Both keyboards still give their keys.
  keyboard_.type("x");
  EXPECT_EQ(kit_get_key(false), 'x');
  caller_->type_ahead("y");
  EXPECT_EQ(kit_get_key(false), 'y');
}

}  // namespace
}  // namespace kram::doorkit
