// Running a piece of a test as a user without root's rights (POSIX): root may write any file
// and folder, so what a board's door user is refused can only be seen from another user.
#pragma once

#include <functional>
#include <optional>

namespace kram::test {

// The user id such a piece runs as.
inline constexpr int kOtherUser = 65534;

// body's return value (0 to 98) from a child running as kOtherUser; nothing when the rights
// cannot be dropped here.
std::optional<int> exit_code_as_other_user(const std::function<int()>& body);

}  // namespace kram::test
