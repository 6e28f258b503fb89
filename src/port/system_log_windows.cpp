#include "port/system_log.h"

namespace kram::port {

// KRAM.LOG beside kram.exe is the Windows sysop's place (port/system_log.h says why).
void system_log(LogSeverity, std::string_view) {}

}  // namespace kram::port
