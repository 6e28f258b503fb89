// The boxed title that opens every visit and the farewell that closes it.
#pragma once

namespace kram {

void show_title_screen();
void show_farewell_screen();

}  // namespace kram
