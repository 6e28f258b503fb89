#include "term/rip_scene.h"

// Replaced by the RIP scene work.
namespace kram {
void show_rip_scene(std::string_view) {}
}  // namespace kram
