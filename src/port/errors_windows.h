// The system's error codes as the errno numbers the port layer reports on every system.
#pragma once

#include <windows.h>

namespace kram::port {

// A file someone else holds is EAGAIN, as a refused POSIX lock is.
int errno_of(DWORD error);

}  // namespace kram::port
