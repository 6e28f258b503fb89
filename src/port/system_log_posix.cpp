#include <syslog.h>

#include "port/system_log.h"

namespace kram::port {

void system_log(LogSeverity severity, std::string_view text) {
  // Opened on first use, so a visit the door's own log serves never opens it.
  static const bool opened = [] {
    ::openlog("kram", LOG_PID, LOG_USER);
    return true;
  }();
  (void)opened;
  const int priority = severity == LogSeverity::Error     ? LOG_ERR
                       : severity == LogSeverity::Warning ? LOG_WARNING
                                                          : LOG_NOTICE;
  ::syslog(priority, "%.*s", static_cast<int>(text.size()), text.data());
}

}  // namespace kram::port
