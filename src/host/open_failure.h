// Why a shared open failed, for the sysop's messages. Kept in one place so that the opens can
// come to report their reason some other way without every caller changing.
#pragma once

#include <string>

namespace kram {

// The system's words for the failure of the shared open that has just returned nothing; call
// it before anything else that may touch errno.
std::string failed_open_reason();

}  // namespace kram
