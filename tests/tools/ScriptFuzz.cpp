// The interpreter's fuzz target on its own seeds: inputs cut anywhere decode
// inside their bytes, and the save round trip it checks holds however the
// clock moves between its two saves.
#include "tools/scriptfuzz/ScriptFuzz.h"

#include <gtest/gtest.h>

#include "game/SaveData.h"
#include "tests/support/ScriptFixture.h"

namespace {

TEST(ScriptFuzz, InputsCutAnywhereDecodeInsideTheirBytes) {
  for (const std::vector<uint8_t>& seed : scriptfuzz::Seeds())
    for (size_t n = 0; n <= seed.size(); ++n) {
      // Exactly n bytes: a read past them is a fault the sanitizers see.
      const std::vector<uint8_t> cut(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(n));
      const TWukEventScriptList script = scriptfuzz::DecodeScript(cut.data(), cut.size());
      EXPECT_LE(script.Count(), static_cast<int32_t>(n / 3 + 1));
    }
  // A selector of any code as the last but one byte.
  const std::vector<uint8_t> tail = {0x00, 0x00, 0x00, 0xFF, 0x75};
  EXPECT_EQ(scriptfuzz::DecodeScript(tail.data(), tail.size()).Count(), 1);
}

TEST(ScriptFuzz, TheRoundTripHoldsWhileTheClockTicksBetweenTheSaves) {
  TScriptFixture f;
  scriptfuzz::AddCommonEvents(f);
  // The save time is whole seconds of the clock: here a second passes at
  // every reading.
  double now = 45000.0;
  f.g.State.Header->Clock = [&now] { return now += 1.0 / 86400.0; };
  for (const std::vector<uint8_t>& seed : scriptfuzz::Seeds())
    EXPECT_TRUE(scriptfuzz::RunInput(f, seed.data(), seed.size()));
  // The state's clock is its own again afterwards.
  const double before = now;
  f.root->SaveToBytes();
  EXPECT_GT(now, before);
}

}  // namespace
