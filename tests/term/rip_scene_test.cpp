#include "term/rip_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "support/captured_kit.h"
#include "support/temp_dir.h"
#include "visit/visit_state.h"

namespace kram {
namespace {
using testing::CapturedKit;
using testing::TempDir;

const std::string kSceneText1 =
    "\n\r!|*|1K|w0005270T10|1B00000000LC0200000F080700000007000000|1U0202HP0Z0000\n\r";

class RipScene : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_visit_state();
    visit_state().host_dir = host_.path();
  }
  void TearDown() override { reset_visit_state(); }
  void graphics_mode(const char* line6) {
    testing::write_file(host_.file("INFO.0"),
                        testing::info_file({"3", "1", "0", "Tester", "Tester", line6, "500"}));
  }
  TempDir host_;
};

TEST_F(RipScene, IsSentOnlyToCallersWhoseHostModeIsRip) {
  struct Case {
    const char* line6;
    bool sent;
  } cases[] = {{"0", false},  {"1", false},   {"2", true}, {"3", false},
               {" 2 ", true}, {"65538", true}};  // the low 16 bits of the line's number
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line6);
    graphics_mode(c.line6);
    CapturedKit kit;
    show_rip_scene("Scrufy's");
    const std::string text2 = "!|1U026THP9N0000|W0|c00|Y03000300|@7304Scrufy's|#|#|#\n\r";
    ASSERT_EQ(kSceneText1.size(), 76u);
    ASSERT_EQ(text2.size(), 55u);
    EXPECT_EQ(kit.output(), c.sent ? kSceneText1 + text2 : "");
  }
}

TEST_F(RipScene, NoPlayerInformationMeansNoScene) {
  CapturedKit kit;
  show_rip_scene("Scrufy's");
  EXPECT_EQ(kit.output(), "");
}

TEST_F(RipScene, ATitleTooLongForTheSceneIsCutNotTheCommand) {
  graphics_mode("2");
  CapturedKit kit;
  show_rip_scene("An Overly Long Shop Title Indeed");
  EXPECT_EQ(kit.output(),
            kSceneText1 + "!|1U026THP9N0000|W0|c00|Y03000300|@7304An Overly Long S|#|#|#\n\r");
}

}  // namespace
}  // namespace kram
