#include "app/debug_script.h"

#include <gtest/gtest.h>

#include "app/shell_links.h"
#include "engine/engine.h"

namespace pool {
namespace {

TEST(DebugScript, TheWinKeyCountsOnlyInDebugBuilds) {
  Engine engine;
  int checks = 0;
  engine.Context<ShellLinks>().checkWheelSpinAfterLogin = [&](int32_t, int32_t) { ++checks; };
  DebugScript& debug = engine.CreateObject("Debug").Add<DebugScript>();
  engine.prefs().SetInt("WinCountForSpin", 4);
  debug.OnKeyDown('x');
  debug.OnKeyDown('c');
#ifdef NDEBUG
  EXPECT_FALSE(DebugAids::kEnabled);
  EXPECT_EQ(engine.prefs().GetInt("WinCountForSpin"), 4) << "a release build ignores the key";
  EXPECT_EQ(checks, 0);
#else
  EXPECT_TRUE(DebugAids::kEnabled);
  EXPECT_EQ(engine.prefs().GetInt("WinCountForSpin"), 5);
  EXPECT_EQ(checks, 1);
#endif
}

}  // namespace
}  // namespace pool
