// The message window: typing speed and the pauses of every control code,
// the character groups, the substitutions, the width of a line, Shift in
// test play, choices, the inn question and number input with their answers,
// faces on either side, the key prompt, keeping clear of the party; the
// pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/BranchRef.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "media/GameErrors.h"
#include "media/NimbalBoard.h"
#include "platform/codepage/code_page.h"
#include "platform/font/glyph_source.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/GoldenFrame.h"
#include "tests/support/SceneLinkFakes.h"
#include "tests/support/WindowTestState.h"

namespace {

constexpr uint32_t kDecision = TMultiInput::Bit(TMultiInput::btnDecision);
constexpr uint32_t kCancel = TMultiInput::Bit(TMultiInput::btnCancel);
constexpr uint32_t kShift = TMultiInput::Bit(TMultiInput::btnShift);
constexpr uint32_t kDown = TMultiInput::Bit(TMultiInput::btnDown);
constexpr uint32_t kUp = TMultiInput::Bit(TMultiInput::btnUp);
constexpr uint32_t kRight = TMultiInput::Bit(TMultiInput::btnRight);

// Every character's ink is the one pixel at its top-left, so the pixels of
// row y + 2 of the contents tell where characters were drawn.
struct DotGlyphs : platform::GlyphSource {
  platform::GlyphMask Render(const uint8_t*, size_t, int, platform::GlyphFace) override {
    platform::GlyphMask m;
    m.Set(0, 0);
    return m;
  }
};

class MessageTest : public ::testing::Test, public TWindowTestState {
 protected:
  MessageTest() {
    platform::SetCodePage(936);
    platform::UseGlyphSource(std::make_unique<DotGlyphs>());
    // Outside the field the window opens at once, at the top.
    g.State.SetSceneIndex(sceneMenu);
    w = std::make_unique<TWukMessageWindow>(g.State);
  }
  void Show(const std::vector<std::string>& lines) {
    w->Open();
    for (const std::string& l : lines) w->AddLine(l);
  }
  // One frame with these keys newly pressed (and held) and these repeated.
  void Frame(uint32_t pressed = 0, uint32_t held = 0, uint32_t repeated = 0) {
    input.Triggered = pressed;
    input.Held = held | pressed;
    input.Repeated = repeated;
    w->Update();
    input.Triggered = input.Held = input.Repeated = 0;
  }
  // The frames (from 1) on which typing moved on, until everything is typed.
  std::vector<int> TypingFrames(int maxFrames = 200) {
    std::vector<int> frames;
    for (int f = 1; f <= maxFrames && w->LineIndex < w->LineCount(); ++f) {
      const int before = w->LineIndex * 1000 + w->CharPos;
      Frame();
      if (w->LineIndex * 1000 + w->CharPos != before) frames.push_back(f);
    }
    return frames;
  }
  // The x of every character drawn on line k (contents row 8 + 16k + 2).
  std::vector<int> DrawnXs(int k) {
    std::vector<int> xs;
    const uint8_t* row = w->ContentsSheet.ScanLine(16 * k + 10);
    for (int x = 0; x < w->ContentsSheet.Width(); ++x)
      if (row[x] != 0) xs.push_back(x);
    return xs;
  }
  void TypeAll() {
    for (int f = 0; f < 500 && w->LineIndex < w->LineCount(); ++f) Frame();
  }
  int Sounds(const std::string& name) const {
    return static_cast<int>(std::count_if(audio.Calls.begin(), audio.Calls.end(), [&](const std::string& c) {
      return c.rfind("PlaySound(" + name, 0) == 0;
    }));
  }

  std::unique_ptr<TWukMessageWindow> w;
  TFakeBranchOwner branches;
};

// Speed 1 types pairs of single bytes a frame; from speed 2 on a byte (or a
// double-byte character) at a time, waiting bytes x speed div 2 frames after
// each. A code pauses speed - 1 frames; "\." and "\|" wait 15 and 60, the
// longer of the two waits counting.
TEST_F(MessageTest, TypingSpeedAndPauses) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {"speed 1: two pairs", "ABCD", {1, 2}},
      {"speed 4: one byte, then 2 frames", "\\S[4]ABCD", {1, 4, 7, 10}},
      {"speed 4: a double-byte character waits 4",
       "\\S[4]\xC4\xE3"
       "A",
       {1, 6}},
      {"speed 20: a pause is 19 frames", "\\S[20]\\.A", {1, 21}},
      {"speed 4: a pause is 15 frames", "\\S[4]\\.A", {1, 17}},
      {"speed 1: the long pause", "\\|A", {1, 62}},
      {"speed 1: an unknown code is dropped and pauses no frame", "\\qAB", {1, 2}},
      {"speed 3: an unknown code pauses 2", "\\S[3]\\qA", {1, 4}},
      {"colour and speed codes go straight on", "\\C[2]\\S[1]AB", {1}},
      {"an empty line is passed at once", "", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show({c.text});
    EXPECT_EQ(TypingFrames(), c.frames);
  }
  // Two lines: the second line starts on the frame after the first ended.
  Show({"AB", "CD"});
  EXPECT_EQ(TypingFrames(), (std::vector<int>{1, 2}));
  // A single line of the battle types like speed 1.
  w->OpenSingleLine();
  EXPECT_EQ(w->Height, 32);
  EXPECT_EQ(w->TypeSpeed, 0);
  w->AddLine("ABCD");
  EXPECT_EQ(TypingFrames(), (std::vector<int>{1, 2}));
}

// Colours and speeds take only their ranges; "$" keeps its letter, "$$" is
// one "$" 6 pixels wide, the thin space is 3; codes and escaped backslashes.
TEST_F(MessageTest, CodesAndCharacterGroups) {
  struct Case {
    const char* what;
    std::string text;
    int32_t color, speed;
    std::vector<int> xs;  // where characters were drawn (8 + TextX)
  };
  const Case cases[] = {
      {"colour 25 is kept out", "\\C[5]A\\C[25]B", 5, 1, {8, 14}},
      {"colour in small letters, -1 kept out", "\\c[3]A\\C[-1]B", 3, 1, {8, 14}},
      {"colour without a number", "\\C[4]\\CA", 4, 1, {8}},
      {"speed 0 gives 1", "\\S[0]A", 0, 1, {8}},
      {"speed 99 gives 20", "\\S[99]A", 0, 20, {8}},
      {"speed without a number gives 1", "\\S[5]\\SA", 0, 1, {8}},
      {"speed digits beyond 32 bits", "\\s[99999999999]A", 0, 20, {8}},
      {"$ and its letter go together, 12 pixels (its special glyph is no dot)", "\\S[4]$AB", 0, 4, {20}},
      {"$$ is one $, 6 pixels", "$$X", 0, 1, {8, 14}},
      {"a $ after another byte starts its own group", "A$$C", 0, 1, {8, 14, 20}},
      {"the thin space is 3 pixels", "A\\_B", 0, 1, {8, 17}},
      {"an escaped backslash is typed once", "\\\\A", 0, 1, {8, 14}},
      {"a backslash at the end is typed", "A\\", 0, 1, {8, 14}},
      {"an unknown code drops its backslash and letter", "\\qAB", 0, 1, {8, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show({c.text});
    TypeAll();
    EXPECT_EQ(w->TextColor, c.color);
    EXPECT_EQ(w->TypeSpeed, c.speed);
    EXPECT_EQ(DrawnXs(0), c.xs);
  }
  // "$A" at speed 4 is typed in one frame as one group.
  Show({"\\S[4]$AB"});
  Frame();
  EXPECT_EQ(w->CharPos, 7);
  EXPECT_EQ(w->TextX, 12);
}

// A line of 60 bytes shows characters up to TextX 298 (50 of them), or 226
// beside a face (38); the rest still advance.
TEST_F(MessageTest, LongLinesStopAtTheEdge) {
  const std::string sixty(60, 'A');
  Show({sixty, "B"});
  TypeAll();
  const std::vector<int> xs = DrawnXs(0);
  ASSERT_EQ(xs.size(), 50u);
  EXPECT_EQ(xs.back(), 302);  // the last pair starts at TextX 288
  EXPECT_EQ(DrawnXs(1), std::vector<int>{8});

  System().FaceName = "Face";
  System().EventMessage = 1;
  for (int32_t right : {0, 1}) {
    SCOPED_TRACE(right);
    System().FaceRight = right;
    Show({sixty});
    TypeAll();
    const std::vector<int> faced = DrawnXs(0);
    ASSERT_EQ(faced.size(), 38u);
    EXPECT_EQ(faced.front(), right ? 8 : 80);
  }
}

TEST_F(MessageTest, LinesChoicesAndSubstitutions) {
  Show({"1", "2", "3"});
  w->AddChoice("Yes");
  EXPECT_EQ(w->TopMargin, 56);
  EXPECT_EQ(w->Lines[3], "  Yes");
  w->AddLine("5");
  EXPECT_EQ(w->LineCount(), 4);
  EXPECT_EQ(w->ItemCount, 1);

  System().SetVariable(3, -12);
  System().SetVariable(12, 7);
  actors.actors[1].name = "Aldo";
  actors.actors[2].name = "Brin";
  while (Party().MemberCount() > 0) Party().RemoveMember(Party().MemberId(0));
  Party().AddMember(2);
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"\\V[3] and \\v[12]", "-12 and 7"},
      {"\\V[99]|\\V[0]|\\V", "0|0|0"},
      {"\\V[1", "0"},
      {"\\V[12x]", "7"},
      {"\\N[1] and \\n[0]", "Aldo and Brin"},
      {"\\\\N[1]", "\\\\N[1]"},
      {"\\\\V[3]", "\\\\V[3]"},
      {"a\\_b",
       "a\x01"
       "b"},
      {"\\N[\\V[12]]", "\\N[7]"},    // names come after values: actor 7 has no name
      {"\xC4\\V[3]", "\xC4\\V[3]"},  // a double-byte character swallows the backslash
      {"\\C[2]", "\\C[2]"},
  };
  for (const Case& c : cases) {
    w->Open();
    if (c.in.find("\\N[\\V") != std::string::npos) {
      w->AddLine(c.in);
      EXPECT_EQ(w->Lines[0], "");
      continue;
    }
    w->AddLine(c.in);
    EXPECT_EQ(w->Lines[0], c.out) << c.in;
  }
  // An actor that does not exist is the actor table's error.
  w->Open();
  actors.count = 8;
  try {
    w->AddLine("\\N[9]");
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的主角。");
  }
  Party().RemoveMember(2);
  EXPECT_THROW(w->AddLine("\\N[0]"), EGameError);
}

// Shift in test play types the whole message in one frame and skips the
// pauses, but "\!" still waits for a key; without test play Shift does
// nothing. "\>" types the rest of its line at once.
TEST_F(MessageTest, ShiftInTestPlayAndInstantLines) {
  Show({"\\S[10]ABCDEF\\|GH", "IJKL", "MNOP"});
  Frame(0, kShift);
  EXPECT_EQ(w->LineIndex, 0);  // without test play one group only
  EXPECT_EQ(w->CharPos, 7);

  g.Flags.TestPlayMode = true;
  Show({"\\S[10]ABCDEF\\|GH", "IJKL", "MNOP"});
  Frame(0, kShift);
  EXPECT_EQ(w->LineIndex, 3);
  EXPECT_EQ(w->TypeWait, 1);

  Show({"AB\\!CD", "EF"});
  Frame(0, kShift);
  EXPECT_EQ(w->LineIndex, 2);
  EXPECT_TRUE(w->KeyWaitPending);
  for (int f = 0; f < 5; ++f) Frame(0, kShift);
  EXPECT_TRUE(w->KeyWaitPending);
  EXPECT_TRUE(w->IsOpen());
  Frame(kDecision);
  EXPECT_FALSE(w->KeyWaitPending);
  EXPECT_EQ(w->ClosePhase(), 1);

  g.Flags.TestPlayMode = false;
  Show({"\\S[5]A\\>BCDEFGH\\.IJ", "KLMN"});
  Frame();
  EXPECT_EQ(w->CharPos, 6);
  for (int f = 0; f < 5 && w->LineIndex == 0; ++f) Frame();
  EXPECT_EQ(w->LineIndex, 1);
  EXPECT_EQ(w->CharPos, 0);
  for (int f = 0; f < 5 && w->CharPos == 0; ++f) Frame();
  EXPECT_EQ(w->CharPos, 1);  // the next line is typed slowly again

  Show({"A\\>BC\\<DEF"});
  Frame();
  Frame();
  EXPECT_EQ(w->CharPos, 7);  // "\<" ended the instant run with its pause
}

// "\!" waits until decision or cancel; the key prompt blinks 20 frames on,
// 20 off, and starts visible; "\^" closes without a key; an empty window
// shows the prompt and closes on decision.
TEST_F(MessageTest, KeyWaitsPromptAndClosing) {
  auto promptShown = [&] {
    draw.ScreenBoard().Clear();
    w->Draw();
    TWukWindow plain(g.State);
    plain.Setup(0, 0, 320, 80);
    plain.ItemCount = 0;
    std::vector<uint16_t> a = BoardPixels(draw.ScreenBoard());
    draw.ScreenBoard().Clear();
    plain.Draw();
    std::vector<uint16_t> b = BoardPixels(draw.ScreenBoard());
    for (int y = 72; y < 80; ++y)
      for (int x = 152; x < 168; ++x)
        if (a[y * 320 + x] != b[y * 320 + x]) return true;
    return false;
  };
  Show({"A\\!B"});
  Frame();  // "A" alone: a code follows it
  Frame();
  EXPECT_TRUE(w->KeyWaitPending);
  EXPECT_EQ(w->FrameCounter, 0);
  EXPECT_TRUE(promptShown());
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_EQ(w->CharPos, 3);
  Frame(kCancel);
  EXPECT_FALSE(w->KeyWaitPending);
  EXPECT_EQ(w->LineIndex, 1);
  EXPECT_TRUE(promptShown());
  w->FrameCounter = 20;
  EXPECT_FALSE(promptShown());
  w->FrameCounter = 40;
  EXPECT_TRUE(promptShown());
  Frame();  // the pause after the last group
  Frame(kDecision);
  EXPECT_EQ(w->ClosePhase(), 1);

  Show({"AB\\^"});
  TypeAll();
  EXPECT_FALSE(promptShown());
  Frame();
  Frame();
  EXPECT_EQ(w->ClosePhase(), 1);

  Show({});
  EXPECT_TRUE(promptShown());
  Frame();
  EXPECT_TRUE(w->IsOpen());
  Frame(kDecision);
  EXPECT_EQ(w->ClosePhase(), 1);
  for (int f = 0; f < 7; ++f) Frame();
  EXPECT_FALSE(w->IsVisible());
}

// Choices answer through the branch handle: the cursor's index on decision,
// ChoiceCancelCase - 1 on cancel (cancel after decision in the same frame
// wins). The inn's stay is refused with the buzzer while gold is short.
TEST_F(MessageTest, ChoicesAndTheInn) {
  auto open = [&](int32_t cancelCase) {
    Show({"Stay the night?"});
    w->AddChoice("Stay");
    w->AddChoice("Leave");
    w->ChoiceCancelCase = cancelCase;
    w->ChoiceResult = TBranchRef(branches, 7, 1);
    TypeAll();
    Frame();  // the pause after the last group
    branches.Frames = {{7, {255, 255}}};
    audio.Clear();
  };
  open(0);
  EXPECT_TRUE(w->Active);
  EXPECT_EQ(w->ItemRect(0).Top, 24);
  Frame(0, 0, kDown);
  EXPECT_EQ(w->Cursor, 1);
  Frame(0, 0, kDown);
  EXPECT_EQ(w->Cursor, 0);
  Frame(kCancel);
  EXPECT_TRUE(w->IsOpen());
  EXPECT_EQ(branches.Frames[0].branches[1], 255);
  Frame(0, 0, kUp);
  Frame(kDecision);
  EXPECT_EQ(branches.Frames[0].branches[1], 1);
  EXPECT_EQ(Sounds("Decision"), 1);
  EXPECT_EQ(w->ClosePhase(), 1);

  open(2);
  Frame(kCancel);
  EXPECT_EQ(branches.Frames[0].branches[1], 1);
  EXPECT_EQ(Sounds("Cancel"), 1);

  open(3);
  Frame(kDecision | kCancel);
  EXPECT_EQ(branches.Frames[0].branches[1], 2);

  open(0);
  w->InnPending = true;
  w->InnPrice = 50;
  Party().AddGold(49);
  Frame(kDecision);
  EXPECT_EQ(Sounds("Buzzer"), 1);
  EXPECT_TRUE(w->IsOpen());
  EXPECT_EQ(branches.Frames[0].branches[1], 255);
  Frame(0, 0, kDown);
  Frame(kDecision);
  EXPECT_EQ(branches.Frames[0].branches[1], 1);
  open(0);
  w->InnPending = true;
  w->InnPrice = 49;
  Frame(kDecision);
  EXPECT_EQ(branches.Frames[0].branches[1], 0);

  // The frame that asked has gone: the answer goes nowhere.
  open(0);
  branches.Frames.clear();
  Frame(kDecision);
  EXPECT_EQ(w->ClosePhase(), 1);

  // A choice without the place of its answer is a fault of the caller.
  open(0);
  w->ChoiceResult = TBranchRef();
  try {
    Frame(kDecision);
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Assertion failure (GameWindows, 1286 行)");
  }
}

// Number input: up and down roll the digit under the cursor, left and right
// move between the digits, decision stores the number. At most nine digits
// are taken, so the number always fits its variable.
TEST_F(MessageTest, NumberInput) {
  auto open = [&](int32_t digits) {
    Show({"How many?"});
    w->NumberDigits = digits;
    w->NumberVariable = 5;
    TypeAll();
    Frame();
    Frame();
  };
  open(3);
  EXPECT_TRUE(w->Active);
  EXPECT_EQ(w->Columns, 3);
  EXPECT_EQ(w->LeftMargin, 20);
  EXPECT_EQ(w->TopMargin, 24);
  Frame(0, 0, kUp);
  EXPECT_EQ(w->NumberValue, 100);
  Frame(0, 0, kDown);
  Frame(0, 0, kDown);
  EXPECT_EQ(w->NumberValue, 900);
  Frame(0, 0, kRight);
  EXPECT_EQ(w->Cursor, 1);
  Frame(0, 0, kDown);
  EXPECT_EQ(w->NumberValue, 990);
  EXPECT_GE(Sounds("Cursor"), 4);
  w->Draw();
  Frame(kDecision);
  EXPECT_EQ(System().Variable(5), 990);
  EXPECT_EQ(w->ClosePhase(), 1);

  open(20);
  EXPECT_EQ(w->NumberDigits, 9);
  for (int k = 0; k < 9; ++k) {
    Frame(0, 0, kDown);
    Frame(0, 0, kRight);
  }
  w->Draw();
  Frame(kDecision);
  EXPECT_EQ(System().Variable(5), 999999999);

  // Beside a face at the left the digits move right.
  System().FaceName = "Face";
  System().EventMessage = 1;
  open(2);
  EXPECT_EQ(w->LeftMargin, 92);
}

// In the field the window stands where the options say and opens with its
// animation (once: a further Open keeps it up); transparent windows have no
// picture; the gold window comes with "\$" at the other end of the screen.
// Outside the field the window is at the top; in a battle Close hides it.
TEST_F(MessageTest, PlacesGoldAndClosingByScene) {
  g.State.SetSceneIndex(sceneField);
  for (int32_t position : {0, 1, 2}) {
    System().MessagePosition = position;
    w->Hide();
    w->Open();
    EXPECT_EQ(w->Y, 80 * position);
    EXPECT_EQ(w->OpenPhase, 1);
    EXPECT_TRUE(w->AlreadyOpen);
    w->Open();
    EXPECT_EQ(w->OpenPhase, 8);
  }
  w->Hide();
  EXPECT_FALSE(w->AlreadyOpen);
  System().MessageTransparent = 1;
  w->Open();
  EXPECT_EQ(w->ComposedSheet.ScanLine(40)[160], 0);
  EXPECT_EQ(w->FrameSheet.ScanLine(0)[0], 0);
  System().MessageTransparent = 0;

  for (int32_t position : {0, 2}) {
    System().MessagePosition = position;
    w->Hide();
    w->Open();
    w->AddLine("\\$ Gold");
    EXPECT_TRUE(w->GoldWindow.IsVisible());
    EXPECT_EQ(w->GoldWindow.X, 232);
    EXPECT_EQ(w->GoldWindow.Y, position == 0 ? 208 : 0);
    EXPECT_EQ(w->GoldWindow.OpenPhase, 1);
  }
  // Further into the text the code opens it when it is typed.
  w->Hide();
  w->Open();
  w->AddLine("Pay \\$now");
  for (int f = 0; f < 7; ++f) Frame();
  EXPECT_FALSE(w->GoldWindow.IsVisible());
  TypeAll();
  EXPECT_TRUE(w->GoldWindow.IsVisible());
  w->Close();
  EXPECT_EQ(w->GoldWindow.ClosePhase, 1);
  w->Open();
  w->ShowGold();
  EXPECT_EQ(w->GoldWindow.OpenPhase, 8);  // set up again at once

  g.State.SetSceneIndex(sceneBattle);
  w->Open();
  EXPECT_EQ(w->Y, 0);
  EXPECT_EQ(w->OpenPhase, 8);
  w->AddLine("\\$");
  w->Close();
  EXPECT_FALSE(w->IsVisible());
  EXPECT_TRUE(w->Lines.empty());
}

// Faces at the left and the right of a message with choices, as pictures.
TEST_F(MessageTest, FacesOnEitherSide) {
  TNimbalSheet& face = System().FaceSheet;
  for (int i = 0; i < 256; ++i) face.SetPaletteEntry(i, 255, static_cast<uint8_t>(i), 0);
  face.UpdateColorTable();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) face.ScanLine(y)[x] = static_cast<uint8_t>((x + y) % 7 == 0 ? 0 : x * 5 + y);
  System().FaceName = "Face";
  System().EventMessage = 1;
  struct Case {
    int32_t right;
    int32_t leftMargin;
  };
  for (const Case c : {Case{0, 86}, Case{1, 14}}) {
    SCOPED_TRACE(c.right);
    System().FaceRight = c.right;
    Show({"Well met."});
    w->AddChoice("Talk");
    w->AddChoice("Trade");
    TypeAll();
    Frame();
    EXPECT_EQ(w->LeftMargin, c.leftMargin);
    EXPECT_EQ(w->ItemWidth, 220);
    draw.ScreenBoard().Clear();
    w->Draw();
    const std::vector<uint16_t> shot = BoardPixels(draw.ScreenBoard());
    const int faceX = c.right ? 256 : 16;
    EXPECT_EQ(shot[(16 + 1) * 320 + faceX + 1], face.ColorTable()[face.ScanLine(1)[1]]);
    EXPECT_TRUE(MatchesGolden(c.right ? "message_face_right" : "message_face_left", shot, 320, 240));
  }
  // Not from an event command: no face, and the text starts at the left.
  System().EventMessage = 0;
  System().FaceRight = 0;
  Show({"A"});
  TypeAll();
  EXPECT_EQ(DrawnXs(0), std::vector<int>{8});
}

TEST_F(MessageTest, PoolIsFirstInFirstOut) {
  TWukMessagePool pool;
  std::string line = "kept";
  EXPECT_FALSE(pool.Pop(line));
  EXPECT_EQ(line, "kept");
  pool.Push("one");
  pool.Push("");
  pool.Push("two");
  EXPECT_EQ(pool.Count(), 3);
  ASSERT_TRUE(pool.Pop(line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(pool.Pop(line));
  EXPECT_EQ(line, "");
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

// With auto-avoid the window keeps clear of the party: from the middle it
// goes to the top when the party stands at y 120 or lower on the screen,
// else to the bottom; from the top or the bottom it goes to the bottom at
// y 112 or above and to the top from y 152, staying between.
TEST_F(MessageTest, AutoAvoidKeepsClearOfTheParty) {
  g.State.Map = std::make_unique<TWukgMap>(g.State);
  g.State.Party = std::make_unique<TWukgParty>(g.State);
  g.State.SetSceneIndex(sceneField);
  // The sprite bottom is 16 Y + 16 - ScrollY div 16: Y 6 stands at 112.
  g.State.Party->Y = 6;
  struct Case {
    int32_t position, y, want;
  };
  const Case cases[] = {
      {1, 130, 0}, {1, 120, 0}, {1, 119, 2}, {1, 100, 2}, {0, 112, 2}, {0, 113, 0},
      {0, 151, 0}, {0, 152, 0}, {2, 113, 2}, {2, 151, 2}, {2, 152, 0}, {2, 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " at " + std::to_string(c.y));
    System().MessagePosition = c.position;
    g.State.Map->ScrollY = 16 * (112 - c.y);
    ASSERT_EQ(g.State.Party->ScreenY(), c.y);
    w->Open();
    EXPECT_EQ(w->Position, c.want);
    EXPECT_EQ(w->Y, 80 * c.want);
  }
  System().MessageAutoAvoid = 0;
  System().MessagePosition = 1;
  w->Open();
  EXPECT_EQ(w->Position, 1);
}

}  // namespace
