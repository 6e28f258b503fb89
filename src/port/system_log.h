// The system's log, for what the sysop must hear where the door's own log cannot carry it: a
// board that points the door's standard error at /dev/null leaves the sysop no other place.
// POSIX: syslog(3) under the ident "kram" (journalctl -t kram). Windows: nothing; there the
// sysop reads KRAM.LOG beside kram.exe (the event log shows a message of a source without a
// registered message file only wrapped in a notice that its description cannot be found, and
// registering one takes an installer, which the zip has not).
#pragma once

#include <string_view>

namespace kram::port {

enum class LogSeverity { Error, Warning, Notice };

// One message, one line; the caller has made control bytes visible already.
void system_log(LogSeverity severity, std::string_view text);

}  // namespace kram::port
