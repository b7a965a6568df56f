// The display over both twins: the headless display that keeps what it is
// shown, and the SDL window on the dummy video driver. What a window looks
// like cannot be read back from SDL, so the suite tests the calls' results
// and that every call is safe in every state.
#include "platform/video/display.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/video/display_errors.h"
#include "tests/platform/conformance/Twins.h"

namespace {

using namespace conformance;
namespace error = platform::display_error;

template <typename Twin>
class DisplayConformance : public ::testing::Test {
 protected:
  // Every drawing call once, as the presentation component makes them.
  void DrawEverything() {
    const std::vector<uint16_t> board(320 * 240, 0xF800);
    const std::vector<uint32_t> movie(64 * 48, 0x00FF00);
    const platform::ViewRect full{0, 0, 640, 480};
    display.Present(board.data(), 320, 240, 640, full);
    display.Present(board.data(), 320, 240, 640, full);  // unchanged: may be skipped
    display.Invalidate();
    display.Present(board.data(), 320, 240, 640, platform::ViewRect{80, 60, 560, 420});
    display.Present(board.data(), 0, 0, 0, full);  // nothing to show
    display.PresentMovieFrame(movie.data(), 64, 48, 256, platform::ViewRect{0, 0, 320, 240});
    display.PresentMovieFrame(movie.data(), 32, 24, 256, platform::ViewRect{0, 0, 320, 240});
    display.EndMovieFrame();
    display.WaitVerticalBlank();
    display.SetCursorHidden(true);
    display.SetCursorPos(platform::Point{10, 10});
    display.GetCursorPos();
    display.SetCaption("游戏");
  }

  Twin twin;
  platform::Display& display = *twin.host.display;
};
TYPED_TEST_SUITE(DisplayConformance, BothTwins, TwinNames);

TYPED_TEST(DisplayConformance, NothingShowsBeforeTheWindowIsOpen) {
  EXPECT_FALSE(this->display.IsOpen());
  EXPECT_EQ(this->display.SetWindowMode(320, 240), error::kNoHwnd);
  EXPECT_EQ(this->display.SetFullScreenMode(320, 240, 0), error::kNoHwnd);
  this->DrawEverything();
  EXPECT_FALSE(this->display.IsOpen());
}

TYPED_TEST(DisplayConformance, TheWindowTakesBothSizesAndTheTwoDisplayModesOnly) {
  ASSERT_EQ(this->display.Open(), 0);
  EXPECT_TRUE(this->display.IsOpen());
  EXPECT_EQ(this->display.Open(), 0);  // open already
  EXPECT_EQ(this->display.SetWindowMode(320, 240), 0);
  EXPECT_EQ(this->display.SetWindowMode(640, 480), 0);
  EXPECT_EQ(this->display.SetFullScreenMode(320, 240, 60), 0);
  EXPECT_EQ(this->display.SetFullScreenMode(640, 480, 0), 0);
  EXPECT_EQ(this->display.SetFullScreenMode(800, 600, 0), error::kUnsupportedMode);
  EXPECT_EQ(this->display.RestoreDisplayMode(), 0);
  const int depth = this->display.ColorDepth();
  EXPECT_TRUE(depth == 8 || depth == 15 || depth == 16 || depth == 32) << depth;
}

TYPED_TEST(DisplayConformance, EveryCallIsSafeOpenClosedAndOpenAgain) {
  ASSERT_EQ(this->display.Open(), 0);
  ASSERT_EQ(this->display.SetWindowMode(640, 480), 0);
  this->DrawEverything();
  this->display.Close();
  EXPECT_FALSE(this->display.IsOpen());
  this->DrawEverything();
  this->display.Close();
  ASSERT_EQ(this->display.Open(), 0);
  EXPECT_EQ(this->display.SetFullScreenMode(320, 240, 0), 0);
  this->DrawEverything();
}

}  // namespace
