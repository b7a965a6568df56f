// The commands that talk to the player through the message window: a
// message with its continuation lines, the message options, the face,
// choices with their cases, and the input of a number.
//
// They fill the window and mark the interpreter as waiting; the window types
// the text, takes the answer and writes it where the command told it to (the
// branch byte of the choice command's indent, or a variable). A message
// followed directly by its choices or its number input shares one page with
// them when the lines fit.
#include <algorithm>
#include <cstdint>

#include "data/WD_EventScript.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterCommands.h"
#include "game/interpreter/WGD_Scripter.h"

namespace {

// A page holds four lines.
constexpr int32_t kPageLines = 4;
// Choice cases 0 to 3 are choices; case 4 answers a cancel.
constexpr int32_t kLastChoiceIndex = 3;
// The cancel setting under which a cancel answers the cancel case.
constexpr int32_t kCancelAnswersCancelCase = 5;

TMessageWindowLink* Window(TWukgBaseScripter& s) { return s.State().Links.MessageWindow; }

void SetEventMessage(TWukgBaseScripter& s) {
  if (s.State().System) s.State().System->EventMessage = 1;
}

// The line at the frame's Position, or null past the end.
const TWukEventScriptLine* LineAtPosition(const TWukgScriptData& frame) { return frame.CurrentLine(); }

// The lines a choice command at Index asks of the message's page: every case
// line that follows it at its indent, up to the first other line at that
// indent (the end marker), lines of deeper indent passed over and a line of
// shallower indent ending the count as well. A cancel case counts like a
// choice, except under cancel setting 5, where one of the cases is the cancel
// case and is taken off.
//
// The count never falls below the choices the list will hold (the cases of
// indices 0 to 3 before the first other one), so a cancel setting of 5
// without a cancel case does not make room for a case that is not there.
int32_t ChoicePageLines(const TWukEventScriptList& script, int32_t index) {
  const TWukEventScriptLine& command = script.LineAt(index);
  int32_t cases = 0, listed = 0;
  bool listing = true;
  for (int32_t i = index + 1; i < script.Count(); ++i) {
    const TWukEventScriptLine& line = script.LineAt(i);
    if (line.Indent > command.Indent) continue;
    if (line.Indent < command.Indent || line.Code != ecChoiceCase) break;
    ++cases;
    listing = listing && line.Arg(0) <= kLastChoiceIndex;
    if (listing) ++listed;
  }
  const int32_t n = command.Arg(0) == kCancelAnswersCancelCase ? cases - 1 : cases;
  return std::max(n, listed);
}

// A window that is gone or closing is opened anew for the choices or the
// number input; one that shows the message they follow is kept.
void OpenUnlessShown(TWukgBaseScripter& s, TMessageWindowLink& window) {
  if (!window.IsVisible() || window.ClosePhase() > 0) {
    SetEventMessage(s);
    window.Open();
  }
}

// 10140, also when taken by the message before it. Position stands on the
// line after the choice command.
void ShowChoices(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TMessageWindowLink* window = Window(s);
  if (!window) return;
  const int32_t cancelCase = line.Arg(0);
  OpenUnlessShown(s, *window);
  window->ChoiceCancelCase = cancelCase;
  const TWukgScriptData& frame = s.CurrentFrame();
  for (int32_t i = frame.Position; i < frame.Script.Count(); ++i) {
    const TWukEventScriptLine& next = frame.Script.LineAt(i);
    if (next.Indent > line.Indent) continue;
    if (next.Indent < line.Indent || next.Code != ecChoiceCase || next.Arg(0) > kLastChoiceIndex) break;
    window->AddChoice(next.Text);
  }
  s.WaitMessage = 1;
  window->ChoiceResult = s.BranchOf(line);
}

// 10150, also when taken by the message before it.
void NumberInput(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TMessageWindowLink* window = Window(s);
  if (!window) return;
  const int32_t digits = line.Arg(0), variable = line.Arg(1);
  OpenUnlessShown(s, *window);
  window->NumberDigits = digits;
  window->NumberVariable = variable;
  s.WaitMessage = 1;
}

// 10110: the first line, then every continuation line after it.
void ShowMessage(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TMessageWindowLink* window = Window(s);
  TWukgScriptData& frame = s.CurrentFrame();
  if (!window) {
    // Nothing to show on: the continuation lines are still passed over.
    while (const TWukEventScriptLine* next = LineAtPosition(frame)) {
      if (next->Code != ecMessageContinuation) break;
      ++frame.Position;
    }
    return;
  }
  SetEventMessage(s);
  window->Open();
  window->AddLine(line.Text);
  while (const TWukEventScriptLine* next = LineAtPosition(frame)) {
    if (next->Code != ecMessageContinuation) break;
    window->AddLine(next->Text);
    ++frame.Position;
  }
  s.WaitMessage = 1;

  const TWukEventScriptLine* next = LineAtPosition(frame);
  if (!next) return;
  if (next->Code == ecShowChoices) {
    if (ChoicePageLines(frame.Script, frame.Position) + window->LineCount() > kPageLines) return;
    ++frame.Position;
    ShowChoices(s, *next);
  } else if (next->Code == ecNumberInput && window->LineCount() < kPageLines) {
    ++frame.Position;
    NumberInput(s, *next);
  }
}

// 10120
void MessageOptions(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgSystem* system = s.State().System.get();
  if (!system) return;
  system->MessageTransparent = line.Arg(0);
  system->MessagePosition = line.Arg(1);
  // On/off bytes, stored as given (readers test for non-zero).
  system->MessageAutoAvoid = static_cast<uint8_t>(line.Arg(2));
  system->KeepEventsMoving = static_cast<uint8_t>(line.Arg(3));
}

// 10130
void SetFace(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgSystem* system = s.State().System.get();
  if (!system) return;
  system->FaceName = line.Text;
  system->FaceIndex = line.Arg(0);
  system->FaceRight = line.Arg(1);
  system->FaceMirrored = static_cast<uint8_t>(line.Arg(2));
  system->LoadFace();
}

// 20140: the case's whole argument against the answer (a case of 256 is
// not choice 0).
void ChoiceCase(TWukgBaseScripter& s, const TWukEventScriptLine& line) { s.CaseLine(line, line.Arg(0)); }

// 20110 alone (its message has taken the others).
void MessageLine(TWukgBaseScripter&, const TWukEventScriptLine&) {}

}  // namespace

void RegisterMessageCommands(TScriptCommandTable& Table) {
  Table.Register(ecShowMessage, &ShowMessage);
  Table.Register(ecMessageContinuation, &MessageLine);
  Table.Register(ecMessageOptions, &MessageOptions);
  Table.Register(ecSetFace, &SetFace);
  Table.Register(ecShowChoices, &ShowChoices);
  Table.Register(ecChoiceCase, &ChoiceCase);
  Table.Register(ecNumberInput, &NumberInput);
}
