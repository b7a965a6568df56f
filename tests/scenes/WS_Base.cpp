// The scene base on the headless host: every transition type shown and
// erased, frame by frame, against pictures worked out from the transition
// table; the fades, the flash, the lag rule and the input flush.
#include "scenes/WS_Base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "media/DelphiMath.h"
#include "media/GameRandom.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/headless_host.h"
#include "platform/input/virtual_keys.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/GoldenFrame.h"
#include "tests/support/TempGameFolder.h"

namespace {

constexpr int W = 320, H = 240;
using Pic = std::vector<uint16_t>;

uint16_t Scale(int c, int max, int brightness) {
  if (brightness <= 0) return 0;
  if (brightness <= 100) return static_cast<uint16_t>(c * brightness / 100);
  return static_cast<uint16_t>(c + (max - c) * std::min(brightness - 100, 100) / 100);
}

// The scene's own picture: every pixel different from its neighbours, drawn
// at the board's brightness.
uint16_t ScenePixel(int x, int y, int brightness) {
  return Rgb565(Scale((x * 3 + y) % 32, 31, brightness), Scale((x + y * 5) % 64, 63, brightness),
                Scale((x ^ y) % 32, 31, brightness));
}

// What was on the screen before a show.
uint16_t EarlierPixel(int x, int y) { return Rgb565((y / 2) % 32, (x / 3) % 64, (x + 2 * y) % 32); }

class TPatternScene : public TWukScene {
 public:
  using TWukScene::TWukScene;
  void Draw() override {
    TNimbalBoard& s = State().Draw->ScreenBoard();
    brightnesses.push_back(s.Brightness);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) s.ScanLine(y)[x] = ScenePixel(x, y, s.Brightness);
  }
  using TWukScene::ZoomCentre;
  std::vector<int32_t> brightnesses;  // one per Draw
};

class SceneBaseTest : public ::testing::Test {
 protected:
  SceneBaseTest() : host(platform::CreateHeadlessHost()), draw(*host), input(host->headlessInput) {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.SetScreenMode(smWindow);
    draw.Initialize();
    draw.ResetTiming();
    g.State.Draw = &draw;
    g.State.Input = &input;
    scene = std::make_unique<TPatternScene>(g.State);
    host->headlessApp.onPump = [this] {
      if (onPump) onPump();
      const auto& d = host->headlessDisplay;
      if (d.PresentCount() != presents) {
        presents = d.PresentCount();
        frames.push_back(d.LastBoard());
      }
    };
  }
  TNimbalBoard& screen() { return draw.ScreenBoard(); }
  void FillScreen(const std::function<uint16_t(int, int)>& f) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) screen().ScanLine(y)[x] = f(x, y);
  }
  // Runs op, keeping the presented frames; returns the frame waits it took.
  int64_t Run(const std::function<void()>& op) {
    frames.clear();
    presents = host->headlessDisplay.PresentCount();
    presentsBefore = presents;
    const int64_t before = draw.FramesWaited();
    op();
    presents = host->headlessDisplay.PresentCount();
    return draw.FramesWaited() - before;
  }
  int PresentsDuring() const { return presents - presentsBefore; }
  // Keeps the loop twelve frames behind (within the lag that re-bases).
  void StallThroughout() {
    onPump = [this] {
      while (draw.Lag() < 12) host->virtualClock.Advance(1);
    };
    onPump();
  }

  std::unique_ptr<platform::HeadlessHost> host;
  TNimbalDraw draw;
  TMultiInput input;
  TGameStateFixture g;
  std::unique_ptr<TPatternScene> scene;
  std::function<void()> onPump;
  std::vector<Pic> frames;
  int presents = 0;
  int presentsBefore = 0;
};

Pic Picture(const std::function<uint16_t(int, int)>& f) {
  Pic p(W * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) p[y * W + x] = f(x, y);
  return p;
}

// ---- the frames of a transition, worked out from the transition table ----

struct Boards {
  Pic o, n;  // where the transition starts from and where it ends
  uint16_t Old(int x, int y) const { return o[y * W + x]; }
  uint16_t New(int x, int y) const { return n[y * W + x]; }
};

// Copies (left, top, width, height) of the new picture onto the screen.
void CopyNew(Pic& s, const Boards& b, int l, int t, int w, int h) {
  for (int y = std::max(t, 0); y < std::min(t + h, H); ++y)
    for (int x = std::max(l, 0); x < std::min(l + w, W); ++x) s[y * W + x] = b.New(x, y);
}

// The 41 frames of type as shown (or erased), the random generator starting
// from seed.
std::vector<Pic> ModelFrames(bool show, int type, const Boards& b, uint32_t seed,
                             TPoint centre = {160, 120}) {
  gamerandom::SetSeed(seed);
  std::vector<Pic> out;
  Pic s = b.o;
  std::vector<int> order(4800);
  if (type >= 1 && type <= 3) {
    for (int k = 0; k < 4800; ++k) order[k] = type == 3 ? 4799 - k : k;
    if (type == 1)
      for (int k = 0; k < 4800; ++k) std::swap(order[k], order[Random(4800)]);
    else
      for (int k = 800; k < 4000; ++k) std::swap(order[k], order[k - 800 + Random(1600)]);
  }
  for (int i = 0; i <= 40; ++i) {
    switch (type) {
      case 1:
      case 2:
      case 3:
        if (i < 40)
          for (int n = 120 * i; n < 120 * i + 120; ++n)
            CopyNew(s, b, order[n] % 80 * 4, order[n] / 80 * 4, 4, 4);
        break;
      case 4:  // the first i div 5 + 1 rows of every stripe, from the top (or bottom) of it
        for (int y = 0; y < H; ++y)
          if (show ? y % 8 >= 7 - i / 5 : y % 8 <= i / 5) CopyNew(s, b, 0, y, W, 1);
        break;
      case 5:
        CopyNew(s, b, 0, 6 * i, 320, 3);
        CopyNew(s, b, 0, 237 - 6 * i, 320, 3);
        break;
      case 6:
        CopyNew(s, b, 8 * i, 0, 4, 240);
        CopyNew(s, b, 316 - 8 * i, 0, 4, 240);
        break;
      case 7:
        CopyNew(s, b, 0, 3 * i, 320, 3);
        CopyNew(s, b, 0, 240 - 3 * i, 320, 3);
        CopyNew(s, b, 4 * i, 0, 4, 240);
        CopyNew(s, b, 320 - 4 * i, 0, 4, 240);
        break;
      case 8:
        CopyNew(s, b, 160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i);
        break;
      case 16: {
        // The source rectangle stretched over the screen; an empty one
        // leaves the screen as it was.
        int l, t, w, h;
        const Pic* src;
        if (show) {
          const int X = (2 * (40 - i) * centre.X + 160 * i) / (80 - i);
          const int Y = (2 * (40 - i) * (centre.Y - 8) + 120 * i) / (80 - i);
          l = delphi::Clamp(X - 4 * i, 0, 320 - 8 * i), t = delphi::Clamp(Y - 3 * i, 0, 240 - 6 * i);
          w = 8 * i, h = 6 * i, src = &b.n;
        } else {
          const int X = (2 * i * centre.X + 160 * (40 - i)) / (40 + i);
          const int Y = (2 * i * (centre.Y - 8) + 120 * (40 - i)) / (40 + i);
          l = delphi::Clamp(X - 160 + 4 * i, 0, 8 * i), t = delphi::Clamp(Y - 120 + 3 * i, 0, 6 * i);
          w = 320 - 8 * i, h = 240 - 6 * i, src = &b.o;
        }
        if (w > 0 && h > 0)
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) s[y * W + x] = (*src)[(t + y * h / H) * W + l + x * w / W];
        break;
      }
      case 17: {
        const Pic& src = show ? b.n : b.o;
        const int a = show ? 41 - i : i + 1;
        const int r = Random(a), hh = a / 2;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x)
            s[y * W + x] = src[delphi::Clamp(a * ((r + hh + y) / a) - hh, 0, 239) * W +
                               delphi::Clamp(a * ((r + hh + x) / a) - hh, 0, 319)];
        break;
      }
      case 18: {
        const Pic& src = show ? b.n : b.o;
        const int a = show ? 41 - i : i + 1;
        for (int y = 0; y < H; ++y) {
          const int e = static_cast<int>(SinOf(static_cast<uint8_t>((16 * a + 8 * y) % 256)) * 2 * a);
          for (int x = 0; x < W; ++x) {
            const int sx = x + e;
            s[y * W + x] = sx >= 0 && sx < W ? src[y * W + sx] : 0;
          }
        }
        break;
      }
      default:  // 9 to 15: the pixel's source follows from its place
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            uint16_t& p = s[y * W + x];
            const int v = 6 * i, u = 8 * i, hv = 3 * i, hu = 4 * i;
            switch (type) {
              case 9:
                p = y < 240 - v ? b.Old(x, y + v) : b.New(x, y - 240 + v);
                break;
              case 10:
                p = y < v ? b.New(x, y - v + 240) : b.Old(x, y - v);
                break;
              case 11:
                p = x < 320 - u ? b.Old(x + u, y) : b.New(x - 320 + u, y);
                break;
              case 12:
                p = x < u ? b.New(x - u + 320, y) : b.Old(x - u, y);
                break;
              case 13:
                if (show)
                  p = y < hv ? b.New(x, y - hv + 120) : y >= 240 - hv ? b.New(x, y - 120 + hv) : b.Old(x, y);
                else p = y < 120 - hv ? b.Old(x, y + hv) : y >= 120 + hv ? b.Old(x, y - hv) : b.New(x, y);
                break;
              case 14:
                if (show)
                  p = x < hu ? b.New(x - hu + 160, y) : x >= 320 - hu ? b.New(x - 160 + hu, y) : b.Old(x, y);
                else p = x < 160 - hu ? b.Old(x + hu, y) : x >= 160 + hu ? b.Old(x - hu, y) : b.New(x, y);
                break;
              case 15:
                if (show) {
                  const bool left = x < hu, right = x >= 320 - hu, top = y < hv, bottom = y >= 240 - hv;
                  const int sx = left ? x - hu + 160 : x - 160 + hu, sy = top ? y - hv + 120 : y - 120 + hv;
                  p = (left || right) && (top || bottom) ? b.New(sx, sy) : b.Old(x, y);
                } else {
                  const bool left = x < 160 - hu, right = x >= 160 + hu, top = y < 120 - hv,
                             bottom = y >= 120 + hv;
                  const int sx = left ? x + hu : x - hu, sy = top ? y + hv : y - hv;
                  p = (left || right) && (top || bottom) ? b.Old(sx, sy) : b.New(x, y);
                }
                break;
            }
          }
        break;
    }
    out.push_back(s);
  }
  return out;
}

// Frame 20 of every type, shown and erased (types 1 to 18), is kept as a
// golden frame.
TEST_F(SceneBaseTest, EveryTypeShowsAndErasesFrameByFrameAsItsTableSays) {
  const Pic scenePic = Picture([](int x, int y) { return ScenePixel(x, y, 100); });
  const Pic earlier = Picture(EarlierPixel);
  const Pic black(W * H, 0);
  for (int type = 1; type <= 18; ++type) {
    for (bool show : {true, false}) {
      const std::string name = "transition_" + std::to_string(type) + (show ? "_show" : "_erase");
      SCOPED_TRACE(name);
      const uint32_t seed = 1234567u + type;
      Boards b;
      if (show) {
        FillScreen(EarlierPixel);
        screen().Brightness = 37;  // any brightness: a show resets it to 100
        b = Boards{earlier, scenePic};
      } else {
        screen().Brightness = 100;
        b = Boards{scenePic, black};
      }
      gamerandom::SetSeed(seed);
      const int64_t waits = Run([&] {
        if (show) scene->ShowTransition(static_cast<uint8_t>(type));
        else scene->EraseTransition(static_cast<uint8_t>(type));
      });
      EXPECT_EQ(waits, 41);
      ASSERT_EQ(frames.size(), 41u);
      const std::vector<Pic> model = ModelFrames(show, type, b, seed);
      for (int i = 0; i <= 40; ++i) {
        if (frames[i] != model[i]) {
          WriteFramePng(name + "_frame" + std::to_string(i), frames[i], W, H);
          WriteFramePng(name + "_frame" + std::to_string(i) + "_expected", model[i], W, H);
          ADD_FAILURE() << "frame " << i << " differs (pictures written)";
          break;
        }
      }
      EXPECT_TRUE(MatchesGolden(name + "_frame20", frames[20], W, H));
      if (show) {
        // The picture is whole at the end, but for the wave, whose last
        // frame still shifts rows by up to two pixels.
        EXPECT_EQ(BoardPixels(screen()), model[40]);
        if (type != 18) {
          EXPECT_EQ(model[40], scenePic);
        }
        EXPECT_EQ(screen().Brightness, 100);
      } else {
        EXPECT_EQ(BoardPixels(screen()), black);
        EXPECT_EQ(screen().Brightness, 0);
      }
    }
  }
}

// Type 19 shows or blacks the screen at once and waits no frame; types 20
// and above leave the picture for 41 frames (an erase then ends black).
TEST_F(SceneBaseTest, InstantAndNoTransition) {
  const Pic scenePic = Picture([](int x, int y) { return ScenePixel(x, y, 100); });
  const Pic earlier = Picture(EarlierPixel);
  const Pic black(W * H, 0);

  FillScreen(EarlierPixel);
  EXPECT_EQ(Run([&] { scene->ShowTransition(transInstant); }), 0);
  EXPECT_EQ(PresentsDuring(), 1);
  EXPECT_EQ(BoardPixels(screen()), scenePic);

  EXPECT_EQ(Run([&] { scene->EraseTransition(transInstant); }), 0);
  EXPECT_EQ(BoardPixels(screen()), black);
  EXPECT_EQ(screen().Brightness, 0);

  for (uint8_t type : {uint8_t{20}, uint8_t{255}}) {
    screen().Brightness = 100;
    EXPECT_EQ(Run([&] { scene->EraseTransition(type); }), 41);
    ASSERT_EQ(frames.size(), 41u);
    for (const Pic& f : frames) EXPECT_EQ(f, scenePic);
    EXPECT_EQ(BoardPixels(screen()), black);
    EXPECT_EQ(screen().Brightness, 0);

    FillScreen(EarlierPixel);
    EXPECT_EQ(Run([&] { scene->ShowTransition(type); }), 41);
    EXPECT_EQ(BoardPixels(screen()), earlier);
    EXPECT_EQ(screen().Brightness, 100);
  }
}

// Type 0: a show onto a dark screen fades in by 3 a frame, onto a lit one it
// cross-fades over 41 frames; an erase fades out by 3.
TEST_F(SceneBaseTest, FadeTypeFadesOrCrossFades) {
  const Pic scenePic = Picture([](int x, int y) { return ScenePixel(x, y, 100); });

  screen().Brightness = 0;
  EXPECT_EQ(Run([&] { scene->ShowTransition(transFade); }), 34);
  EXPECT_EQ(screen().Brightness, 100);
  EXPECT_EQ(BoardPixels(screen()), scenePic);

  // Old red 31 (and the rest 0) over new black: at i = 20 the red is 15.
  FillScreen([](int, int) { return Rgb565(31, 0, 0); });
  struct TBlack : TWukScene {
    using TWukScene::TWukScene;
    void Draw() override { State().Draw->ScreenBoard().Clear(); }
  } blackScene(g.State);
  EXPECT_EQ(Run([&] { blackScene.ShowTransition(transFade); }), 41);
  ASSERT_EQ(frames.size(), 41u);
  EXPECT_EQ(frames[0][0], Rgb565(31, 0, 0));
  EXPECT_EQ(frames[20][0], Rgb565(15, 0, 0));
  EXPECT_EQ(frames[40][0], 0);

  // Both pictures full: every channel blended, l x old + (257 - l) x new.
  const Pic earlier = Picture(EarlierPixel);
  FillScreen(EarlierPixel);
  EXPECT_EQ(Run([&] { scene->ShowTransition(transFade); }), 41);
  ASSERT_EQ(frames.size(), 41u);
  for (int i : {0, 7, 20, 33, 40}) {
    const int l = 256 - 32 * i / 5;
    Pic want(W * H);
    for (size_t k = 0; k < want.size(); ++k) {
      const int o = earlier[k], n = scenePic[k];
      want[k] = Rgb565((l * (o >> 11) + (257 - l) * (n >> 11)) / 256,
                       (l * ((o >> 5) & 63) + (257 - l) * ((n >> 5) & 63)) / 256,
                       (l * (o & 31) + (257 - l) * (n & 31)) / 256);
    }
    EXPECT_EQ(frames[i], want) << "frame " << i;
  }

  EXPECT_EQ(Run([&] { scene->EraseTransition(transFade); }), 34);
  EXPECT_EQ(screen().Brightness, 0);
}

// FadeIn and FadeOut take ceil(100 / step) frames and draw the scene at each
// new brightness; at the target they cost no frame. The flash runs 200 to
// 110 twice and ends at 100.
TEST_F(SceneBaseTest, FadesAndFlashCountTheirFrames) {
  struct Case {
    double step;
    int64_t frames;
  };
  for (const Case c : {Case{1, 100}, Case{2, 50}, Case{3, 34}, Case{4, 25}, Case{10, 10}, Case{20, 5}}) {
    SCOPED_TRACE(c.step);
    screen().Brightness = 0;
    scene->brightnesses.clear();
    EXPECT_EQ(Run([&] { scene->FadeIn(c.step); }), c.frames);
    EXPECT_EQ(screen().Brightness, 100);
    ASSERT_EQ(scene->brightnesses.size(), static_cast<size_t>(c.frames + 1));
    EXPECT_EQ(scene->brightnesses[0], std::min(static_cast<int>(c.step), 100));
    EXPECT_EQ(scene->brightnesses.back(), 100);
    EXPECT_EQ(Run([&] { scene->FadeOut(c.step); }), c.frames);
    EXPECT_EQ(screen().Brightness, 0);
  }
  EXPECT_EQ(Run([&] { scene->FadeOut(3); }), 0);
  screen().Brightness = 150;
  EXPECT_EQ(Run([&] { scene->FadeIn(3); }), 0);
  EXPECT_EQ(screen().Brightness, 150);

  // A real step accumulates: 2.5 a frame reaches 100 in 40 frames.
  screen().Brightness = 0;
  scene->brightnesses.clear();
  EXPECT_EQ(Run([&] { scene->FadeIn(2.5); }), 40);
  EXPECT_EQ(scene->brightnesses[0], 2);
  EXPECT_EQ(scene->brightnesses[1], 5);

  scene->brightnesses.clear();
  EXPECT_EQ(Run([&] { scene->Flash(); }), 20);
  std::vector<int32_t> want;
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k <= 9; ++k) want.push_back(200 - 10 * k);
  want.push_back(100);
  EXPECT_EQ(scene->brightnesses, want);
}

// Behind schedule, the step types still complete their picture, the
// full-frame types and the cross-fade neither draw nor present, and every
// transition lasts its 41 frames. A frame step skips the drawing too.
TEST_F(SceneBaseTest, LaggingLoopKeepsStepDrawingOnly) {
  const Pic scenePic = Picture([](int x, int y) { return ScenePixel(x, y, 100); });
  const Pic earlier = Picture(EarlierPixel);
  StallThroughout();
  ASSERT_GE(draw.Lag(), 10);
  for (int type = 1; type <= 18; ++type) {
    SCOPED_TRACE(type);
    FillScreen(EarlierPixel);
    EXPECT_EQ(Run([&] { scene->ShowTransition(static_cast<uint8_t>(type)); }), 41);
    EXPECT_EQ(PresentsDuring(), 0);
    EXPECT_GE(draw.Lag(), 10);
    EXPECT_EQ(BoardPixels(screen()), type <= 8 ? scenePic : earlier);
  }
  FillScreen(EarlierPixel);
  EXPECT_EQ(Run([&] { scene->ShowTransition(transFade); }), 41);
  EXPECT_EQ(PresentsDuring(), 0);
  EXPECT_EQ(BoardPixels(screen()), earlier);

  scene->brightnesses.clear();
  EXPECT_EQ(Run([&] { scene->WaitFrame(); }), 1);
  EXPECT_TRUE(scene->brightnesses.empty());
  EXPECT_EQ(PresentsDuring(), 0);
}

// A key pressed during an effect does not act afterwards.
TEST_F(SceneBaseTest, EffectsFlushTheInput) {
  const std::vector<std::function<void()>> effects = {
      [&] { scene->FadeIn(10); },
      [&] { scene->FadeOut(10); },
      [&] { scene->Flash(); },
      [&] { scene->ShowTransition(transScrollUp); },
      [&] { scene->EraseTransition(transBlinds); },
      [&] { scene->ShowTransition(transFade); },
  };
  for (size_t k = 0; k < effects.size(); ++k) {
    SCOPED_TRACE(k);
    screen().Brightness = k == 1 ? 100 : 0;
    int pumps = 0;
    onPump = [&] {
      if (++pumps == 3) host->headlessInput.Press(platform::VK_RETURN);
    };
    Run(effects[k]);
    onPump = nullptr;
    input.Update();
    EXPECT_EQ(input.Triggered & TMultiInput::Bit(TMultiInput::btnDecision), 0u);
    host->headlessInput.Release(platform::VK_RETURN);
    input.Update();
  }
  // Without an effect the same press is seen.
  host->headlessInput.Press(platform::VK_RETURN);
  input.Update();
  EXPECT_NE(input.Triggered & TMultiInput::Bit(TMultiInput::btnDecision), 0u);
}

// Mosaic cells of 1 and a wave of amplitude 1; the zoom's centre without a
// party; Reset clears both boards.
TEST_F(SceneBaseTest, MosaicWaveZoomCentreAndReset) {
  TNimbalBoard b;
  b.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) b.ScanLine(y)[x] = ScenePixel(x, y, 100);
  scene->DrawMosaic(b, 1);
  EXPECT_EQ(BoardPixels(screen()), BoardPixels(b));

  // Row 6 of amplitude 1: sin of step 64 (a quarter turn) is 1, two pixels left.
  scene->DrawWave(b, 1);
  for (int x = 0; x < 318; ++x) ASSERT_EQ(screen().ScanLine(6)[x], b.ScanLine(6)[x + 2]) << x;
  EXPECT_EQ(screen().ScanLine(6)[318], 0);
  EXPECT_EQ(screen().ScanLine(6)[319], 0);
  // Row 22 (step 192): two pixels right, the first two black.
  EXPECT_EQ(screen().ScanLine(22)[0], 0);
  EXPECT_EQ(screen().ScanLine(22)[2], b.ScanLine(22)[0]);

  for (uint8_t index : {uint8_t{sceneField}, uint8_t{sceneTitle}}) {
    g.State.SetSceneIndex(index);
    EXPECT_EQ(scene->ZoomCentre(), (TPoint{160, 120}));
  }

  FillScreen(EarlierPixel);
  scene->ShowTransition(transInstant);
  scene->Reset();
  EXPECT_EQ(FrameHash(scene->OldBoard), FrameHash(Pic(W * H, 0)));
  EXPECT_EQ(FrameHash(scene->NewBoard), FrameHash(Pic(W * H, 0)));
}

// On the field the zoom closes in on and opens out from the party: the
// centre of its sprite and its bottom; elsewhere the middle of the screen.
TEST_F(SceneBaseTest, ZoomFollowsTheParty) {
  TTempGameFolder folder{"zoom"};
  TWukDataBase db;
  g.State.Map = std::make_unique<TWukgMap>(g.State);
  g.State.Party = std::make_unique<TWukgParty>(g.State);
  g.State.Party->X = 3;
  g.State.Party->Y = 2;
  g.State.Map->ScrollX = 0;
  g.State.Map->ScrollY = 0;
  g.State.SetSceneIndex(sceneField);
  ASSERT_EQ(scene->ZoomCentre(), (TPoint{56, 48}));
  const Pic scenePic = Picture([](int x, int y) { return ScenePixel(x, y, 100); });
  const Pic earlier = Picture(EarlierPixel);
  for (bool show : {true, false}) {
    SCOPED_TRACE(show);
    Boards b;
    screen().Brightness = 100;
    if (show) {
      FillScreen(EarlierPixel);
      b = Boards{earlier, scenePic};
    } else {
      b = Boards{scenePic, Pic(W * H, 0)};
    }
    Run([&] {
      if (show) scene->ShowTransition(transZoom);
      else scene->EraseTransition(transZoom);
    });
    ASSERT_EQ(frames.size(), 41u);
    const std::vector<Pic> model = ModelFrames(show, transZoom, b, 0, TPoint{56, 48});
    for (int i : {1, 10, 20, 30, 39, 40}) EXPECT_EQ(frames[i], model[i]) << "frame " << i;
  }
  g.State.SetSceneIndex(sceneMenu);
  EXPECT_EQ(scene->ZoomCentre(), (TPoint{160, 120}));
}

}  // namespace
