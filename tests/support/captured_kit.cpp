/*
 * Runs the kit on an in-memory line for the life of one object: the constructor resets the kit,
 * installs a throwing exit hook and starts it, and the destructor resets it and removes the hook.
 */
#include "support/captured_kit.h"

#include <memory>

#include "doorkit/kit.h"
#include "doorkit/testing/kit_testing.h"
#include "visit/program_title.h"

namespace kram::test {

CapturedKit::CapturedKit(std::string keys, doorkit::TerminalKind kind, std::string caller_name,
                         bool remote) {
  doorkit::reset_for_test();
  doorkit::set_exit_hook([](int code) { throw KitEnded{code}; });
  auto line = std::make_unique<doorkit::MemoryConnection>(std::move(keys), remote);
  // The pointer is taken before start_for_test receives ownership of the connection; line_ itself
  // owns nothing.
  line_ = line.get();
  doorkit::kit_set_program_name(program_title());
  doorkit::start_for_test(std::move(line), kind, std::move(caller_name));
  doorkit::kit_set_colour_delimiter('~');
}

const std::string& CapturedKit::output() const {
  doorkit::flush_output();
  return line_->output();
}

std::string CapturedKit::take_output() {
  doorkit::flush_output();
  return line_->take_output();
}

CapturedKit::~CapturedKit() {
  doorkit::reset_for_test();
  doorkit::set_exit_hook(nullptr);
}

}  // namespace kram::test
