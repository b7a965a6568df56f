// The message window and the message pool.
#include <algorithm>
#include <cstdio>

#include "game/GR_System.h"
#include "game/GameState.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "media/GameErrors.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/codepage/code_page.h"
#include "scenes/windows/GameWindows.h"

namespace {

constexpr uint32_t kDecision = TMultiInput::Bit(TMultiInput::btnDecision);
constexpr uint32_t kCancel = TMultiInput::Bit(TMultiInput::btnCancel);
constexpr uint32_t kShift = TMultiInput::Bit(TMultiInput::btnShift);
constexpr uint32_t kDown = TMultiInput::Bit(TMultiInput::btnDown);
constexpr uint32_t kUp = TMultiInput::Bit(TMultiInput::btnUp);

constexpr const char* kInvalidActorText = "指定了无效的主角。";
// Four rows of 16 pixels with 8 above and below fill the 80-pixel box that Open sets up.
constexpr int32_t kMaxLines = 4;
// More digits than this would not fit the variable.
constexpr int32_t kMaxNumberDigits = 9;

bool IsLead(char c) { return platform::IsLeadByte(static_cast<unsigned char>(c)); }

// The value of the longest prefix of text that reads as a 32-bit integer
// (an optional sign and decimal digits); 0 when none does.
int32_t LongestIntegerPrefix(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int64_t next = value * 10 + (text[i] - '0');
    // Tested in 64 bits before the digit is taken, so the value can't overflow: "9999999999" stops
    // after nine digits and gives 999999999.
    if (next > (negative ? 2147483648LL : 2147483647LL)) break;
    value = next;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// "[n]" at pos: the number, pos moved past the closing bracket (or to the
// end of the text). Without a bracket the value is -1 and pos stays.
int32_t ReadBracketNumber(const std::string& text, size_t& pos) {
  // The -1 means different things to the callers: ActorName throws on it, \C keeps its colour, and
  // \S clamps it to speed 1. Empty brackets give 0 instead.
  if (pos >= text.size() || text[pos] != '[') return -1;
  const size_t start = pos + 1;
  const size_t close = text.find(']', start);
  const std::string inner =
      text.substr(start, close == std::string::npos ? std::string::npos : close - start);
  pos = close == std::string::npos ? text.size() : close + 1;
  return LongestIntegerPrefix(inner);
}

// Pads with leading zeros, so 37 in four digits gives "0037" and a cursor index matches a digit's
// place.
std::string Digits(int32_t digits, int32_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*d", digits, value);
  return buffer;
}

}  // namespace

TWukMessageWindow::TWukMessageWindow(TGameState& state) : TWukWindow(state), GoldWindow(state) {
  if (state.System) Position = state.System->MessagePosition;
}

TWukMessageWindow::~TWukMessageWindow() = default;

bool TWukMessageWindow::PartyScreenY(int32_t& y) {
  TGameState& state = State();
  if (!state.Party || !state.Map) return false;
  y = state.Party->ScreenY();
  return true;
}

bool TWukMessageWindow::FaceShown() const { return State().System->FaceVisible(); }

bool TWukMessageWindow::FaceAtLeft() const { return FaceShown() && State().System->FaceRight == 0; }

// Must run after Setup, because the item width is taken from the window's width. It also clears
// the choice target, number entry and inn state, so callers set those only after opening.
void TWukMessageWindow::ResetText(int32_t typeSpeed) {
  Lines.clear();
  Columns = 1;
  ItemCount = 0;
  LeftMargin = 14;
  ItemWidth = Width - 28;
  LineIndex = 0;
  CharPos = 0;
  TextX = 0;
  TextColor = 0;
  TypeSpeed = typeSpeed;
  TypeWait = 0;
  KeyWaitPending = false;
  CloseWithoutKey = false;
  ChoiceCancelCase = 0;
  ChoiceResult = TBranchRef();
  NumberValue = 0;
  NumberDigits = 0;
  NumberVariable = 0;
  InnPending = false;
}

// Outside the field scene the box stays at the top and opens without animation. In the field,
// Position 0, 1 or 2 puts it at y = 0, 80 or 160.
void TWukMessageWindow::Open() {
  TWukgSystem& system = *State().System;
  if (State().SceneIndex() != sceneField) {
    Position = 0;
    Setup(0, 0, 320, 80, false);
  } else {
    Position = system.MessagePosition;
    int32_t y = 0;
    if (system.MessageAutoAvoid && PartyScreenY(y)) {
      // With avoidance on, the middle position is always given up: a party at y = 120 or lower on
      // the screen sends the box to the top, otherwise to the bottom.
      if (Position == 1) {
        Position = y >= 120 ? 0 : 2;
      } else if (Position == 0 || Position == 2) {
        // Between 113 and 151 the party is clear of both edges, so the configured top or bottom
        // position stays.
        if (y <= 112) Position = 2;
        if (y >= 152) Position = 0;
      }
    }
    // The opening animation runs only for the first box. AlreadyOpen stays set until Hide, so
    // following messages replace the text at once.
    Setup(0, Position * 80, 320, 80, !AlreadyOpen);
    AlreadyOpen = true;
    if (system.MessageTransparent == 1) {
      ComposedSheet.FillRect(ComposedSheet.BoundsRect(), 0);
      FrameSheet.FillRect(FrameSheet.BoundsRect(), 0);
    }
  }
  ResetText(1);
}

void TWukMessageWindow::OpenSingleLine() {
  Position = 0;
  Setup(0, 0, 320, 32, false);
  ResetText(0);
}

// First of the two passes over a line. A double-byte character is copied as a pair, because its
// second byte may equal a backslash and would otherwise be read as a code. An escaped backslash
// stays doubled, so that SubstituteNames and Type still see it as escaped. "\_" becomes the byte
// 1, which Type turns into a half-width advance.
std::string TWukMessageWindow::SubstituteValues(const std::string& text) const {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (IsLead(text[i]) && i + 1 < text.size()) {
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char d = text[i + 1];
      if (d == '\\') {
        out += "\\\\";
        i += 2;
        continue;
      }
      if (d == '_') {
        out += '\x01';
        i += 2;
        continue;
      }
      if (d == 'V' || d == 'v') {
        size_t p = i + 2;
        out += std::to_string(State().System->Variable(ReadBracketNumber(text, p)));
        i = p;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::string TWukMessageWindow::ActorName(int32_t n) const {
  const TWukgPartyInfo* party = State().PartyInfo.get();
  // Number 0 stands for the first party member. With an empty party it stays 0 and fails the range
  // check below.
  if (n == 0 && party && party->MemberCount() > 0) n = party->MemberId(0);
  const TWukgPartyActors* actors = State().PartyActors;
  if (!actors || n < 1 || n > actors->ActorCount()) throw EGameError(kInvalidActorText);
  return actors->ActorName(n);
}

std::string TWukMessageWindow::SubstituteNames(const std::string& text) const {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (IsLead(text[i]) && i + 1 < text.size()) {
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char d = text[i + 1];
      // An escaped backslash is never the start of a name.
      if (d == '\\') {
        out += "\\\\";
        i += 2;
        continue;
      }
      if (d == 'N' || d == 'n') {
        size_t p = i + 2;
        out += ActorName(ReadBracketNumber(text, p));
        i = p;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// Lines past the fourth are dropped without notice. A "\$" opening the first line brings the gold
// box up right away; when Type reaches the code later, ShowGold finds the box visible and leaves
// it.
void TWukMessageWindow::AddLine(const std::string& text) {
  if (LineCount() >= kMaxLines) return;
  if (Lines.empty() && text.size() >= 2 && text[0] == '\\' && text[1] == '$') ShowGold();
  // Values go in before names, so a variable can choose the actor: with variable 1 at 5,
  // "\N[\V[1]]" becomes "\N[5]" and then that actor's name.
  Lines.push_back(SubstituteNames(SubstituteValues(text)));
}

// Text lines have to be added before the choices, since the first choice fixes the cursor's top
// row from the lines already there: two text lines give 2 * 16 + 8 = 40.
void TWukMessageWindow::AddChoice(const std::string& text) {
  // The cursor starts at the first choice's line.
  if (ItemCount == 0) TopMargin = LineCount() * 16 + 8;
  AddLine("  " + text);
  ItemCount += 1;
}

void TWukMessageWindow::ShowGold() {
  if (State().SceneIndex() != sceneField) return;
  if (GoldWindow.IsVisible() && GoldWindow.ClosePhase == 0) return;
  bool animate = true;
  // A box caught at this closing phase is hidden and set up again without the opening animation.
  if (GoldWindow.ClosePhase == 1) {
    GoldWindow.Hide();
    animate = false;
  }
  // Goes to the edge away from the message: the bottom (208 + 32 = 240) when the message is at the
  // top, otherwise the top.
  GoldWindow.SetupAndRefresh(232, Position == 0 ? 208 : 0, 88, 32, animate);
}

void TWukMessageWindow::Hide() {
  Lines.clear();
  GoldWindow.Hide();
  AlreadyOpen = false;
  TWukWindow::Hide();
}

void TWukMessageWindow::Close() {
  GoldWindow.Close();
  // In battle the window disappears at once through Hide; elsewhere the base class closes it.
  if (State().SceneIndex() == sceneBattle) Hide();
  else TWukWindow::Close();
}

void TWukMessageWindow::Update() {
  if (!IsVisible()) return;
  TWukWindow::Update();
  GoldWindow.Update();
  // Nothing is typed and no key is read until the opening has reached phase 8.
  if (OpenPhase != 8) return;
  // The typing delay is counted before keys are looked at, so a press during it is not taken.
  if (TypeWait > 0) {
    TypeWait -= 1;
    return;
  }
  const uint32_t pressed = TriggeredKeys();
  if (KeyWaitPending) {
    if ((pressed & (kDecision | kCancel)) == 0) return;
    KeyWaitPending = false;
  }
  bool instant = State().Flags.TestPlayMode && State().Input && (State().Input->Held & kShift);
  // Type returns false only if the text had been finished before this call; only then do keys
  // count as an answer.
  if (!Type(instant)) Answer();
}

// Types one group per call, or runs on while instant is set. Codes for colour and speed take no
// time; the other codes end the call like a character unless the text is instant. The instant flag
// is not kept between calls, but an instant stretch is typed within a single call, so it needs no
// storage.
bool TWukMessageWindow::Type(bool& instant) {
  if (LineIndex >= LineCount()) return false;
  const auto typedAtLineStart = [this] {
    return State().Flags.TestPlayMode && State().Input && (State().Input->Held & kShift);
  };
  for (;;) {
    if (LineIndex >= LineCount()) {
      // Everything is typed: the choices (if any) take the cursor.
      FrameCounter = 0;
      if (ItemCount > 0) {
        // A face takes room from the choices: in a 320-pixel window the cursor becomes 220 wide
        // and starts at 86 when the face is on the left, or 14 when it is on the right.
        if (FaceShown()) {
          ItemWidth = Width - 100;
          LeftMargin = FaceAtLeft() ? 86 : 14;
        }
        SetActive(true);
      }
      // Holds the answer back for one more update, so the key press that let the text finish can't
      // also pick a choice or close the box.
      TypeWait = 1;
      return true;
    }
    const std::string& line = Lines[LineIndex];
    const int32_t length = static_cast<int32_t>(line.size());
    // Reached by empty lines and by lines that end in a code. The next line starts in the same
    // call, and a "\>" from this line ends here.
    if (CharPos >= length) {
      CharPos = 0;
      TextX = 0;
      LineIndex += 1;
      instant = typedAtLineStart();
      continue;
    }

    int32_t bytes = 0;  // the group typed, from CharPos on
    int32_t start = CharPos;
    if (line[CharPos] == '\\' && CharPos + 1 < length) {
      const char d = line[CharPos + 1];
      if (d == 'C' || d == 'c' || d == 'S' || d == 's') {
        size_t p = static_cast<size_t>(CharPos) + 2;
        const int32_t n = ReadBracketNumber(line, p);
        if (d == 'C' || d == 'c') {
          // A number outside 0 to 19 leaves the colour as it was.
          if (n >= 0 && n <= 19) TextColor = n;
        } else {
          TypeSpeed = std::clamp(n, 1, 20);
        }
        CharPos = static_cast<int32_t>(p);
        continue;
      }
      if (d == '\\') {
        // The second backslash is typed as a character.
        start = CharPos + 1;
        bytes = 1;
      } else {
        // The code is stepped over before it acts, so it isn't run again when typing resumes after
        // a pause or key wait.
        CharPos += 2;
        switch (d) {
          case '$':
            ShowGold();
            break;
          case '!':
            KeyWaitPending = true;
            break;
          case '.':
            if (!instant) TypeWait = 15;
            break;
          case '|':
            if (!instant) TypeWait = 60;
            break;
          case '>':
            instant = true;
            break;
          case '<':
            instant = false;
            break;
          case '^':
            CloseWithoutKey = true;
            break;
          default:
            break;  // dropped with its backslash
        }
        // The key prompt starts visible.
        if (KeyWaitPending) FrameCounter = 0;
        if (!instant) {
          // The longer delay wins: at speed 5 a "\." waits 15 updates, while a "\!" or an unknown
          // code waits 4.
          TypeWait = std::max(TypeWait, TypeSpeed - 1);
          return true;
        }
        continue;
      }
    }
    if (bytes == 0) {
      // A double-byte character is one group; otherwise two single bytes,
      // unless the second begins a character or a code or is a "$" after
      // another byte; from speed 2 on single bytes go one at a time, but a
      // "$" always takes its letter along.
      if (IsLead(line[start]) && start + 1 < length) {
        bytes = 2;
      } else if (start + 1 >= length) {
        bytes = 1;
      } else {
        const char b0 = line[start], b1 = line[start + 1];
        bytes = (IsLead(b1) || b1 == '\\' || (b1 == '$' && b0 != '$')) ? 1 : 2;
        if (bytes == 2 && TypeSpeed >= 2 && b0 != '$') bytes = 1;
      }
    }
    const std::string group = line.substr(static_cast<size_t>(start), static_cast<size_t>(bytes));
    // Groups starting too far right are not drawn, but typing still passes over them, so the text
    // always reaches its end. The limits keep the same edge with a left face as without one: 80 +
    // 226 = 8 + 298 = 306.
    if (TextX <= (FaceShown() ? 226 : 298))
      DrawText(TextX + (FaceAtLeft() ? 80 : 8), LineIndex * 16 + 8, group, TextColor, true);
    CharPos = start + bytes;
    // Each byte is 6 pixels wide. The pair "$$" counts as one character, so it advances 6 and not
    // 12, and each byte 1 takes back 3, leaving a half-width space.
    TextX += 6 * bytes;
    if (group == "$$") TextX -= 6;
    TextX -= 3 * static_cast<int32_t>(std::count(group.begin(), group.end(), '\x01'));
    if (CharPos >= length) {
      CharPos = 0;
      TextX = 0;
      LineIndex += 1;
      instant = typedAtLineStart();
      // After the last line the loop goes round once more to reach the finishing branch at its
      // top.
      if (LineIndex >= LineCount()) continue;
    }
    if (instant) continue;
    // The delay grows with the width of the group: at speed 4 a double-byte character waits 4
    // updates and a single byte 2. Speed 1 adds none.
    if (TypeSpeed >= 2) TypeWait = std::max(TypeWait, bytes * TypeSpeed / 2);
    return true;
  }
}

void TWukMessageWindow::WriteChoice(int32_t value) {
  // A choice always comes with the place of its answer.
  if (!ChoiceResult.IsSet()) throw EAssertionFailed("GameWindows", 1286);
  ChoiceResult.Write(static_cast<uint8_t>(value));
}

// Called once the text is finished, with three cases in order: number entry, choice, plain
// message. Number entry is set up on the first call, which then goes straight on to read keys.
void TWukMessageWindow::Answer() {
  TWukgSystem& system = *State().System;
  const uint32_t pressed = TriggeredKeys();
  if (!Active && NumberDigits > 0) {
    NumberDigits = std::min(NumberDigits, kMaxNumberDigits);
    // Each digit is an item of its own in a single row, 12 pixels apart under the text, so the
    // window's Cursor is also the index of the digit.
    Columns = NumberDigits;
    ItemCount = NumberDigits;
    LeftMargin = FaceAtLeft() ? 92 : 20;
    TopMargin = LineCount() * 16 + 8;
    ItemWidth = 6;
    ColumnWidth = 12;
    SetActive(true);
  }
  if (Active && NumberDigits > 0) {
    // The digits are changed before the decision key is looked at, so an up or down press in the
    // same update still counts. Cancel does nothing here.
    NumberInputKeys();
    if (pressed & kDecision) {
      system.PlaySound(system.DecisionSound());
      system.SetVariable(NumberVariable, NumberValue);
      Close();
    }
    return;
  }
  if (Active) {
    if (pressed & kDecision) {
      const TWukgPartyInfo* party = State().PartyInfo.get();
      const int32_t gold = party ? party->Gold() : 0;
      // Taking the inn's first choice with too little gold only buzzes, and the question stays
      // open. Gold equal to the price is enough.
      if (InnPending && Cursor == 0 && gold < InnPrice) {
        system.PlaySound(system.BuzzerSound());
      } else {
        system.PlaySound(system.DecisionSound());
        WriteChoice(Cursor);
        Close();
      }
    }
    // The cancel case counts from 1, so 2 writes answer 1, and 0 means the question can't be
    // cancelled.
    if ((pressed & kCancel) && ChoiceCancelCase > 0) {
      system.PlaySound(system.CancelSound());
      WriteChoice(ChoiceCancelCase - 1);
      Close();
    }
    return;
  }
  if (CloseWithoutKey || (pressed & (kDecision | kCancel))) Close();
}

// Works on the zero-padded text, one digit at a time and without carry: with 0937 and the cursor
// on the 9, down gives 0837, and down on a 0 gives 9 while its neighbours stay.
void TWukMessageWindow::NumberInputKeys() {
  if (NumberDigits <= 0) return;
  std::string digits = Digits(NumberDigits, NumberValue);
  const uint32_t keys = RepeatedKeys();
  TWukgSystem& system = *State().System;
  if (Cursor >= 0 && Cursor < static_cast<int32_t>(digits.size())) {
    char& d = digits[static_cast<size_t>(Cursor)];
    if (keys & kDown) {
      d = d == '0' ? '9' : static_cast<char>(d - 1);
      system.PlaySound(system.CursorSound());
    }
    if (keys & kUp) {
      d = d == '9' ? '0' : static_cast<char>(d + 1);
      system.PlaySound(system.CursorSound());
    }
  }
  // Fits 32 bits, as Answer has capped the number at nine digits.
  NumberValue = static_cast<int32_t>(std::stol(digits));
}

void TWukMessageWindow::Draw() {
  if (Active && NumberDigits > 0) {
    RedrawItem(Cursor, true);
    // NumberInputKeys changes only the digit under the cursor, so only that cell is emptied before
    // the whole number is written again.
    ContentsSheet.FillRect(ContentRect(Cursor), 0);
    const std::string digits = Digits(NumberDigits, NumberValue);
    for (size_t i = 0; i < digits.size(); ++i)
      DrawText(12 * static_cast<int32_t>(i) + LeftMargin, LineCount() * 16 + 8, digits.substr(i, 1), 0, true);
  }
  TWukWindow::Draw();
  if (IsOpen()) {
    TWukgSystem& system = *State().System;
    if (system.FaceVisible()) {
      const int32_t faceX = system.FaceRight == 0 ? X + 16 : X + 256;
      State().Draw->ScreenBoard().Draw(faceX, Y + 16, system.FaceSheet, system.FaceSheet.BoundsRect());
    }
    // The arrow shows only where a key is awaited, not during choices, number entry or a message
    // that closes by itself. It is visible for counts 0 to 19 and hidden for 20 to 39, which is
    // why Type resets the counter.
    if (!Active && NumberDigits == 0 && (KeyWaitPending || LineIndex >= LineCount()) && !CloseWithoutKey &&
        (FrameCounter / 20) % 2 == 0)
      Skin().DrawDownArrow(X + Width / 2 - 8, Y + Height - 8);
  }
  GoldWindow.Draw();
}

// Takes lines in the order they were stored; on an empty pool the caller's string is left
// unchanged.
bool TWukMessagePool::Pop(std::string& line) {
  if (lines_.empty()) return false;
  line = lines_.front();
  lines_.pop_front();
  return true;
}
