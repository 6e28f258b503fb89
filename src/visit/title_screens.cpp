#include "visit/title_screens.h"

// Placeholder until the title and farewell screens land.
namespace kram {
void show_title_screen() {}
void show_farewell_screen() {}
}  // namespace kram
