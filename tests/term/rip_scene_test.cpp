/*
 * Compares the two RIP command texts of the shop scene byte for byte, with a title that fits and
 * one that must be cut.
 */
#include "term/rip_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "support/captured_kit.h"

namespace kram {
namespace {
using test::CapturedKit;

const std::string kSceneText1 =
    "\n\r!|*|1K|w0005270T10|1B00000000LC0200000F080700000007000000|1U0202HP0Z0000\n\r";

TEST(RipScene, SendsBothSceneTextsWithTheTitle) {
  CapturedKit kit;
  show_rip_scene("Scrufy's");
  const std::string text2 = "!|1U026THP9N0000|W0|c00|Y03000300|@7304Scrufy's|#|#|#\n\r";
  ASSERT_EQ(kSceneText1.size(), 76u);
  ASSERT_EQ(text2.size(), 55u);
  EXPECT_EQ(kit.output(), kSceneText1 + text2);
}

TEST(RipScene, ATitleTooLongForTheSceneIsCutNotTheCommand) {
  CapturedKit kit;
  // Only the first 16 characters, up to "Long S", are kept, so the closing |#|#|# and line end
  // still follow.
  show_rip_scene("An Overly Long Shop Title Indeed");
  EXPECT_EQ(kit.output(),
            kSceneText1 + "!|1U026THP9N0000|W0|c00|Y03000300|@7304An Overly Long S|#|#|#\n\r");
}

}  // namespace
}  // namespace kram
