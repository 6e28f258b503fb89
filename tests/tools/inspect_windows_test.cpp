#include <gtest/gtest.h>

#include "kram_inspect/inspect.h"

namespace kram::inspect {
namespace {

// A Windows sysop names the files with backslashes, forward slashes or both.
TEST(InspectFiles, KindFromAWindowsPath) {
  EXPECT_EQ(kind_from_name("C:\\BBS\\KENNELIA\\NOTE.3"), FileKind::Note);
  EXPECT_EQ(kind_from_name("C:/BBS/DOORS/KRAM\\kram.dat"), FileKind::Ledger);
  EXPECT_EQ(kind_from_name("..\\knl.nws"), FileKind::News);
  EXPECT_EQ(kind_from_name("C:\\NOTE.3\\INFO.1"), FileKind::Info);
  EXPECT_EQ(kind_from_name("C:\\BBS\\KENNELIA\\KNL3.CFG"), FileKind::DoorConfig);
  EXPECT_EQ(node_of_door_config("C:/BBS\\KENNELIA\\knl12.cfg"), 12);
  EXPECT_EQ(kind_from_name("C:\\BBS\\DOORS\\KRAM\\KRAM.CFG"), FileKind::StoreConfig);
}

}  // namespace
}  // namespace kram::inspect
