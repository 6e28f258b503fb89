#include "term/rip_scene.h"

#include <cstdio>

#include "doorkit/kit.h"

namespace kram {
namespace {

constexpr std::size_t kLongestTitle = 16;

constexpr const char* kSceneText1 =
    "\n\r!|*|1K|w0005270T10|1B00000000LC0200000F080700000007000000|1U0202HP0Z0000\n\r";
constexpr const char* kSceneText2 = "!|1U026THP9N0000|W0|c00|Y03000300|@7304%.*s|#|#|#\n\r";

}  // namespace

void show_rip_scene(std::string_view title) {
  doorkit::kit_show(kSceneText1);
  // A longer title is cut rather than letting the buffer cut the command's end.
  const int shown = static_cast<int>(title.size() < kLongestTitle ? title.size() : kLongestTitle);
  char scene[64];
  std::snprintf(scene, sizeof scene, kSceneText2, shown, title.data());
  doorkit::kit_show(scene);
}

}  // namespace kram
