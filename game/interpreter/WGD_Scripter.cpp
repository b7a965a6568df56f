/*
 * Runs event scripts one line at a time over a stack of call frames. The drivers, Update for the
 * main interpreter and UpdateParallel for the parallel ones, call ExecuteCommand until it reports
 * a wait, the line budget is spent or the game leaves the field scene. Each step settles pending
 * waits, checks the message window, moves the position on and hands the line to its handler.
 * Handlers and drivers work together through the wait fields, most of which EndFrame resets, while
 * branch lines work through one byte per indent level in the frame. Frames and most wait state are
 * saved, so a script can go on midway after a load.
 */
#include "game/interpreter/WGD_Scripter.h"

#include "data/DataBaseObj.h"
#include "data/WD_CmnEvent.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_CmnEvent.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterCommands.h"
#include "game/interpreter/ScripterWorld.h"
#include "media/GameErrors.h"
#include "media/MultiInput.h"
#include "platform/input/virtual_keys.h"

const char* const kCallLimitText = "事件呼叫超过上限。";
const char* const kInvalidScriptFrameText = "指定了无效的命令。";

// ---------------------------------------------------------------------------
// TWukgScriptData

TWukgScriptData::TWukgScriptData(int32_t ID) : TCatalogItem(ID) { TWukgScriptData::Clear(); }

// The ids are the stored format, so changing one breaks existing saves. Each block takes its
// length from the integer field with the id before it, so that size must already be right when the
// block is reached.
void TWukgScriptData::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineInteger(Desc, ScriptSize, 0);
      break;
    case 2:
      DefineBlock(Desc, ScriptData, ScriptSize);
      break;
    case 11:
      DefineInteger(Desc, Position, 0);
      break;
    case 12:
      DefineInteger(Desc, EventId, 0);
      break;
    case 13:
      DefineBoolean(Desc, ActionKeyStart, 0);
      break;
    case 21:
      DefineInteger(Desc, BranchCount, 0);
      break;
    case 22:
      DefineBlock(Desc, Branches, BranchCount);
      break;
  }
}

void TWukgScriptData::Clear() {
  TCatalogItem::Clear();
  ScriptSize = 0;
  ScriptData.clear();
  Script.Clear();
  Position = 0;
  EventId = 0;
  ActionKeyStart = 0;
  BranchCount = 0;
  Branches.clear();
}

void TWukgScriptData::LoadFromStream(TStream& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  // ScriptSize comes from the stream and may disagree with the bytes really read, so the smaller
  // of the two counts. A size of 500 with 120 bytes held decodes 120, and a negative size decodes
  // nothing.
  int64_t n = ScriptSize;
  if (n > static_cast<int64_t>(ScriptData.size())) n = static_cast<int64_t>(ScriptData.size());
  if (n < 0) n = 0;
  Script.Decode(ScriptData.data(), n);
  ScriptData.clear();
  // clear() alone keeps the capacity; the encoded bytes are of no use once Script is decoded, so
  // their memory is given back.
  ScriptData.shrink_to_fit();
  // The count is held to 0..4096 before the resize, so a damaged record cannot ask for a huge
  // block. If fewer bytes were read than the count says, the missing levels become unwritten.
  int32_t count = BranchCount;
  if (count < 0) count = 0;
  if (count > kMaxBranchDepth) count = kMaxBranchDepth;
  Branches.resize(static_cast<size_t>(count), kUnwrittenBranch);
  BranchCount = count;
}

void TWukgScriptData::SaveToStream(TStream& Stream) {
  // Encoding must come before the base writer, which gets the block and its length through
  // DescribeField.
  ScriptData = Script.Encode();
  ScriptSize = static_cast<int32_t>(ScriptData.size());
  TCatalogBaseItem::SaveToStream(Stream);
  ScriptData.clear();
  ScriptData.shrink_to_fit();
}

void TWukgScriptData::EnsureBranchDepth(int32_t N) {
  if (N > kMaxBranchDepth) N = kMaxBranchDepth;
  if (BranchCount >= N) return;
  BranchCount = N;
  Branches.resize(static_cast<size_t>(N), kUnwrittenBranch);
}

uint8_t TWukgScriptData::Branch(int32_t Indent) const {
  return Indent >= 0 && Indent < static_cast<int32_t>(Branches.size()) ? Branches[static_cast<size_t>(Indent)]
                                                                       : kUnwrittenBranch;
}

void TWukgScriptData::SetBranch(int32_t Indent, uint8_t Value) {
  if (Indent >= 0 && Indent < static_cast<int32_t>(Branches.size()))
    Branches[static_cast<size_t>(Indent)] = Value;
}

// After the last line has run, Position equals the line count and this returns null, which
// ExecuteCommand takes as the end of the frame. The pointer leads into the frame's own Script and
// dies with it.
const TWukEventScriptLine* TWukgScriptData::CurrentLine() const {
  const std::vector<TWukEventScriptLine>& lines = Script.Lines();
  return Position >= 0 && Position < static_cast<int32_t>(lines.size())
             ? &lines[static_cast<size_t>(Position)]
             : nullptr;
}

// ---------------------------------------------------------------------------
// TWukgBaseScripter: record

TWukgBaseScripter::TWukgBaseScripter(TGameState& State) : state_(State) { TWukgBaseScripter::Clear(); }

void TWukgBaseScripter::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 1:
      DefineList(Desc, Frames);
      break;
    case 4:
      DefineBoolean(Desc, WaitMessage, 0);
      break;
    case 11:
      DefineBoolean(Desc, EndIfEscaped, 0);
      break;
    case 13:
      DefineBoolean(Desc, WaitRoutes, 0);
      break;
    case 21:
      DefineBoolean(Desc, KeyWait, 0);
      break;
    case 22:
      DefineBoolean(Desc, keyVariableLow_, 0);
      break;
    case 23:
      DefineBoolean(Desc, KeyDirections, 0);
      break;
    case 24:
      DefineBoolean(Desc, KeyDecision, 0);
      break;
    case 25:
      DefineBoolean(Desc, KeyCancel, 0);
      break;
    case 26:
      DefineBoolean(Desc, KeyDigits, 0);
      break;
    case 27:
      DefineBoolean(Desc, KeyOperators, 0);
      break;
    case 28:
      DefineBoolean(Desc, KeyShift, 0);
      break;
    case 31:
      DefineInteger(Desc, WaitCounter, 0);
      break;
    case 32:
      DefineInteger(Desc, TimeVariable, 0);
      break;
    case 35:
      DefineBoolean(Desc, KeyDown, 0);
      break;
    case 36:
      DefineBoolean(Desc, KeyLeft, 0);
      break;
    case 37:
      DefineBoolean(Desc, KeyRight, 0);
      break;
    case 38:
      DefineBoolean(Desc, KeyUp, 0);
      break;
    case 41:
      DefineBoolean(Desc, MeasureTime, 0);
      break;
    case 42:
      DefineBoolean(Desc, WaitKeyPress, 0);
      break;
    case 43:
      DefineInteger(Desc, keyVariableWide_, 0);
      break;
  }
  (void)Reading;
}

// lastHandleId_ is left alone on purpose of the handles: if it went back to 0, a branch handle
// made before the Clear could match a new frame and write into its branches.
void TWukgBaseScripter::Clear() {
  Frames.Clear();
  WaitMessage = 0;
  EndIfEscaped = 0;
  WaitRoutes = 0;
  KeyWait = 0;
  KeyVariable = 0;
  KeyDirections = KeyDecision = KeyCancel = 0;
  WaitCounter = 0;
  WaitKeyPress = 0;
  MeasureTime = 0;
  TimeVariable = 0;
  TimeCounter = 0;
  KeyDigits = KeyOperators = KeyShift = KeyDown = KeyLeft = KeyRight = KeyUp = 0;
  keyVariableLow_ = 0;
  keyVariableWide_ = 0;
}

void TWukgBaseScripter::LoadFromStream(TStream& Stream) {
  Clear();
  if (!scripter_world::MapSaveCountMatches(state_)) return;
  TCatalogBaseItem::LoadFromStream(Stream);
  // The wide field wins when it is set; at 0 the id fits one byte and the low field holds it
  // whole.
  KeyVariable = keyVariableWide_ != 0 ? keyVariableWide_ : keyVariableLow_;
  // Handle ids are not stored, so loaded frames need new ones here; otherwise BranchByte could not
  // tell one frame from another.
  for (int32_t i = 0; i < Frames.Count(); ++i) StampFrame(Frames.Frame(i));
}

void TWukgBaseScripter::SaveToStream(TStream& Stream) {
  // Id 20 is stored as low 20 and wide 0. Id 300 is stored as low 44 and wide 300, and loading
  // takes the 300. A negative id also goes through the wide field.
  keyVariableLow_ = static_cast<uint8_t>(KeyVariable & 0xFF);
  keyVariableWide_ = KeyVariable >= 0 && KeyVariable <= 255 ? 0 : KeyVariable;
  TCatalogBaseItem::SaveToStream(Stream);
}

// ---------------------------------------------------------------------------
// Frames

TWukgScriptData& TWukgBaseScripter::PushFrame(const TWukEventScriptList& Script, int32_t EventId) {
  if (Frames.Count() > kMaxFrames) throw EGameError(kCallLimitText);
  TWukgScriptData& frame = *Frames.Append();
  frame.Script.Assign(Script);
  frame.EventId = EventId;
  StampFrame(frame);
  return frame;
}

void TWukgBaseScripter::StartScript(int32_t EventId, const TWukEventScriptList& Script) {
  Clear();
  PushFrame(Script, EventId);
}

void TWukgBaseScripter::CallCommonEvent(int32_t CommonEventId) {
  // Checked here as well as in PushFrame, so that a call chain that is too deep reports the call
  // limit before the database lookup can raise its own error.
  if (Frames.Count() > kMaxFrames) throw EGameError(kCallLimitText);
  if (!DbCommonEvent) throw EGameError("指定了无效的命令事件。");
  PushFrame(DbCommonEvent->ItemById(CommonEventId).Script, 0);
}

// Only the last frame left releases its map event and clears the face. If event 7 calls a common
// event, the end of the common event just pops from two frames to one; the end of event 7's own
// frame then releases event 7. The waits are reset at either depth, so none of them carries over
// into the calling script.
void TWukgBaseScripter::EndFrame() {
  if (Frames.Count() == 1) {
    const int32_t eventId = CurrentFrame().EventId;
    if (eventId != 0) {
      scripter_world::ReleaseEvent(state_, eventId);
      if (state_.System) {
        state_.System->FaceName.clear();
        state_.System->LoadFace();
      }
    }
  }
  Frames.PopTop();
  WaitMessage = 0;
  WaitRoutes = 0;
  KeyWait = 0;
  WaitKeyPress = 0;
  MeasureTime = 0;
  TimeCounter = 0;
  WaitCounter = 0;
}

// Looks a frame up by handle id rather than by stack index, since an index may by now belong to
// another frame. Null means that the frame has gone or does not hold that level. The pointer must
// be used at once: popping the frame frees the byte and a growing Branches may move it.
uint8_t* TWukgBaseScripter::BranchByte(int32_t frameId, int32_t indent) {
  for (int32_t i = Frames.Count() - 1; i >= 0; --i) {
    TWukgScriptData& frame = *Frames.ItemAt(i);
    if (frame.HandleId != frameId) continue;
    if (indent < 0 || indent >= static_cast<int32_t>(frame.Branches.size())) return nullptr;
    return &frame.Branches[static_cast<size_t>(indent)];
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Branches

void TWukgBaseScripter::SkipBranch(TWukgScriptData& Frame, const TWukEventScriptLine& Line) {
  const int32_t indent = Line.Indent;
  const std::vector<TWukEventScriptLine>& lines = Frame.Script.Lines();
  const int32_t count = static_cast<int32_t>(lines.size());
  int32_t p = Frame.Position;
  if (p < 0) p = 0;
  // ExecuteCommand has already moved Position past the case line, so the search starts with the
  // first line of the body. With a case of indent 1 at index 4 and body lines of indent 2 at 5 and
  // 6, it stops at index 7 if that line has indent 1.
  while (p < count) {
    const TWukEventScriptLine& l = lines[static_cast<size_t>(p)];
    // The branch's own next case or end marker; a shallower line or the end
    // line of a script whose structure is broken.
    if (l.Indent <= indent || l.Code == ecEndOfScript) break;
    ++p;
  }
  // With no stopping line found, the last line is taken: 8 lines give position 7, and an empty
  // script gives 0.
  if (p >= count) p = count > 0 ? count - 1 : 0;
  Frame.Position = p;
}

// The byte is set to unwritten on a match so that the later cases of the same branch fail. With
// the byte at 1, case 0 is skipped, case 1 matches and its body runs, and case 2 then compares 255
// with 2 and is skipped too. A matching case needs no jump, because Position is already at its
// body.
void TWukgBaseScripter::CaseLine(const TWukEventScriptLine& Line, int32_t Expected) {
  TWukgScriptData& frame = CurrentFrame();
  frame.EnsureBranchDepth(Line.Indent + 1);
  if (frame.Branch(Line.Indent) == Expected) {
    frame.SetBranch(Line.Indent, TWukgScriptData::kUnwrittenBranch);
    return;
  }
  SkipBranch(frame, Line);
}

TBranchRef TWukgBaseScripter::BranchOf(const TWukEventScriptLine& Line) {
  TWukgScriptData& frame = CurrentFrame();
  // The level must exist before the handle is used, as BranchByte gives null for a level the frame
  // does not hold. The handle carries the frame's id and not its address, so a result that arrives
  // after the frame was popped finds nothing to write to.
  frame.EnsureBranchDepth(Line.Indent + 1);
  return TBranchRef(*this, frame.HandleId, Line.Indent);
}

// ---------------------------------------------------------------------------
// Keys

int32_t TWukgBaseScripter::ReadKeyCode(bool Pressed) const {
  const TMultiInput* input = state_.Input;
  if (!input) return 0;
  const uint32_t keys = Pressed ? input->Triggered : input->Held;
  auto on = [keys](int button) { return (keys & TMultiInput::Bit(button)) != 0; };
  int32_t code = 0;
  if (KeyDirections) {
    if (Pressed) {
      // With several directions pressed at once, up wins over right, right over left and left over
      // down.
      code = on(TMultiInput::btnUp)      ? 4
             : on(TMultiInput::btnRight) ? 3
             : on(TMultiInput::btnLeft)  ? 2
             : on(TMultiInput::btnDown)  ? 1
                                         : 0;
    } else {
      // A Direction of 2, 4, 6 or 8 gives 1, 2, 3 or 4, the same codes as the pressed keys above.
      code = input->Direction / 2;
    }
  }
  // Each later test overwrites the result of the earlier ones, so the order of these lines is the
  // priority of the keys. Decision together with digit 3 gives 13, and adding shift gives 7,
  // provided all three are accepted.
  if (KeyDecision && on(TMultiInput::btnDecision)) code = 5;
  if (KeyCancel && on(TMultiInput::btnCancel)) code = 6;
  if (KeyDigits)
    for (int d = 9; d >= 0; --d)
      if (on(TMultiInput::btnDigit0 + d)) {
        code = 10 + d;
        break;
      }
  if (KeyOperators)
    for (int b = TMultiInput::btnDecimal; b >= TMultiInput::btnPlus; --b)
      if (on(b)) {
        // An operator key reports its own button number as the code. The loop runs downwards, so
        // the highest button pressed wins.
        code = b;
        break;
      }
  if (KeyShift && on(TMultiInput::btnShift)) code = 7;
  if (KeyDown && on(TMultiInput::btnDown)) code = 1;
  if (KeyLeft && on(TMultiInput::btnLeft)) code = 2;
  if (KeyRight && on(TMultiInput::btnRight)) code = 3;
  if (KeyUp && on(TMultiInput::btnUp)) code = 4;
  return code;
}

bool TWukgBaseScripter::KeyVariableValid() const {
  return KeyVariable >= 1 && KeyVariable <= TWukgSystem::MaxVariableId();
}

// ---------------------------------------------------------------------------
// The step

namespace {

enum class TGate : uint8_t { None, Message, Window };

// Message lines may reuse a closing window; the other gated commands wait
// until it is gone.
TGate GateOf(int32_t code) {
  switch (code) {
    case ecShowMessage:
    case ecMessageOptions:
    case ecSetFace:
    case ecShowChoices:
    case ecNumberInput:
      return TGate::Message;
    case ecBattle:
    case ecShop:
    case ecNameEntry:
    case ecTeleport:
    case ecTeleportByVariables:
    case ecEraseScreen:
    case ecShowScreen:
    case ecShowPicture:
    case ecMovePicture:
    case ecErasePicture:
    case ecPlayMovie:
    case ecOpenSaveScreen:
    case ecOpenMenu:
    case ecGameOver:
    case ecReturnToTitle:
      return TGate::Window;
    // Other codes do not wait for the window here, so a parallel script can run them beside a
    // message that another interpreter opened. Update holds the main script back earlier, while
    // the window is visible and not closing.
    default:
      return TGate::None;
  }
}

}  // namespace

// The waits are tested before the line is looked up, because the calls they make can end or
// replace frames. A wait that is not over returns false with its flag still set, so the next call
// asks the same question again. After calls that may have emptied the stack, IsRunning is tested
// before a frame is touched.
bool TWukgBaseScripter::ExecuteCommand() {
  TSceneLinks& links = state_.Links;
  TMessageWindowLink* window = links.MessageWindow;
  const bool windowVisible = window && window->IsVisible();

  // 1. The event ends after the party escaped from its battle.
  if (EndIfEscaped) {
    // Cleared before the result is read, so the test is made once per battle; with any result but
    // an escape the script goes on with its next line.
    EndIfEscaped = 0;
    if (links.Battle && links.Battle->ResultTarget.Read() == TBattleSceneLink::resultEscape) {
      EndFrame();
      return false;
    }
  }
  // 2. The inn's answer, once the window has gone. An answer whose frame has
  // gone (the choice was ended) rests nobody.
  if (window && window->InnPending) {
    if (windowVisible) return false;
    // Cleared before the calls below, so that a step run from inside them does not find the answer
    // still pending and take the gold a second time.
    window->InnPending = false;
    if (window->ChoiceResult.Read() == 0) {
      if (state_.PartyInfo) state_.PartyInfo->SubtractGold(window->InnPrice);
      if (links.Field) links.Field->InnRest();
      if (!IsRunning()) return false;
    }
  }
  // 3. Forced move routes.
  if (WaitRoutes) {
    if (scripter_world::ForcedRouteRunning(state_)) return false;
    WaitRoutes = 0;
  }
  // 4. Key input. A variable that cannot hold the code would read 0 for
  // ever; the wait then ends on the first key.
  if (KeyWait) {
    if (windowVisible) return false;
    // The code is written on every step of the wait, even when it is 0, so the variable reads 0
    // until an accepted key is pressed. Pages are refreshed right after, since their conditions
    // may depend on that variable.
    const int32_t code = ReadKeyCode(true);
    if (state_.System) state_.System->SetVariable(KeyVariable, code);
    scripter_world::RefreshAllPages(state_);
    const int32_t got = KeyVariableValid() && state_.System ? state_.System->Variable(KeyVariable) : code;
    if (got == 0) return false;
    KeyWait = 0;
    // The division drops the remainder: a count of 65 is stored as 10, and a count below 6 as 0.
    if (MeasureTime && state_.System) state_.System->SetVariable(TimeVariable, TimeCounter / 6);
    if (!IsRunning()) return false;
  }
  // 5. Key press.
  if (WaitKeyPress) {
    if (windowVisible) return false;
    const bool decision = ButtonTriggered(state_.Input, TMultiInput::btnDecision);
    // The decision key ends this wait even when KeyDecision is off. Other keys count only if their
    // own flag accepts them, because ReadKeyCode gives 0 for the rest.
    if (!decision && ReadKeyCode(true) == 0) return false;
    WaitKeyPress = 0;
  }
  // 6. The line. A frame whose script ends without its end line ends there.
  GAME_ASSERT_AT(IsRunning(), 3291);
  TWukgScriptData& frame = CurrentFrame();
  const TWukEventScriptLine* line = frame.CurrentLine();
  if (!line) {
    // Returning true lets the driver go straight on with the calling frame. In a parallel
    // interpreter the bottom frame is not popped but goes back to position 0.
    EndFrame();
    return true;
  }
  // 7. The message-window gate.
  switch (GateOf(line->Code)) {
    case TGate::Message:
      if (windowVisible && !(window->ClosePhase() > 0 && window->AlreadyOpen)) return false;
      break;
    case TGate::Window:
      if (windowVisible) return false;
      break;
    case TGate::None:
      break;
  }
  // 8, 9.
  ++frame.Position;
  if (const TScriptCommand handler = ScriptCommands().Handler(line->Code)) handler(*this, *line);
  return true;
}

// ---------------------------------------------------------------------------
// Drivers

void TWukgBaseScripter::ShowPooledMessages() {
  // Both links are used unchecked; Update calls this only when the window and the pool exist.
  TMessageWindowLink& window = *state_.Links.MessageWindow;
  TMessagePoolLink& pool = *state_.Links.MessagePool;
  if (state_.System) state_.System->EventMessage = 0;
  window.Open();
  std::string line;
  // Takes one message of at most four lines. Empty lines before the text are dropped, and one
  // after it ends the message. From "", "A", "B", "", "C" the window shows A and B, and C stays in
  // the pool for the next message. If there were only empty lines, the window is closed again and
  // nothing waits.
  while (pool.Count() > 0 && window.LineCount() < 4) {
    if (!pool.Pop(line)) break;
    if (!line.empty()) window.AddLine(line);
    else if (window.LineCount() > 0) break;
  }
  if (window.LineCount() > 0) WaitMessage = 1;
  else window.Close();
}

bool TWukgBaseScripter::StartDueScripts() {
  auto clearFace = [this] {
    if (!state_.System) return;
    state_.System->FaceName.clear();
    state_.System->LoadFace();
  };
  if (TWukgCommonEvent* common = state_.CommonEvent.get()) {
    // Only the first common event that is ready gets a frame; the others stay due until a later
    // call.
    for (int32_t i = 0; i < common->Count(); ++i) {
      TWukgCommonEventItem& item = common->EventAt(i);
      if (!item.CanAutoStart()) continue;
      PushFrame(item.DbEvent().Script, 0);
      clearFace();
      break;
    }
  }
  scripter_world::TStartedEvent started;
  // A started map event is taken even if a common event was pushed just above. Its frame then lies
  // on top and runs first.
  if (scripter_world::TakeStartedEvent(state_, started)) {
    const TWukEventScriptList& script =
        scripter_world::MapEventPageScript(state_, started.EventId, started.PageId);
    TWukgScriptData& frame = PushFrame(script, started.EventId);
    frame.ActionKeyStart = started.ActionKey ? 1 : 0;
    clearFace();
  }
  return IsRunning();
}

void TWukgBaseScripter::Update() {
  TSceneLinks& links = state_.Links;
  // 0. Forced flight keeps the whole interpreter idle until the battle resets.
  if (links.Battle && !links.Battle->MonstersMayAct) return;
  // Drops any charge left from before this call, so that each frame starts with its full line
  // budget.
  TakeChargedLines();
  for (int32_t lines = 0; lines < kLinesPerUpdate; ++lines) {
    // 1.
    if (WaitCounter > 0) {
      // The return makes this one count per call: a wait of 3 uses up three calls, and the fourth
      // runs on.
      --WaitCounter;
      return;
    }
    // 2. F10 in test play ends the innermost script, one a frame.
    if (state_.Flags.TestPlayMode && state_.Input && state_.Input->AsyncKeyDown(platform::VK_F10)) {
      if (IsRunning()) {
        if (links.MessageWindow) links.MessageWindow->Close();
        scripter_world::EndPartyForcedRoute(state_);
        if (IsRunning()) EndFrame();
      }
      return;
    }
    TMessageWindowLink* window = links.MessageWindow;
    // 3.
    if (links.MessagePool && window && links.MessagePool->Count() > 0) {
      // Pooled messages go ahead of the next script line. A visible window holds them back unless
      // it is in closing phase 1, when it may be opened again.
      if (window->IsVisible() && window->ClosePhase() != 1) return;
      ShowPooledMessages();
      return;
    }
    // 4.
    if (!IsRunning() && !StartDueScripts()) return;
    // 5.
    if (window && window->IsVisible() && window->ClosePhase() == 0) return;
    // 6.
    if (scripter_world::VehicleInTransition(state_)) return;
    // 7.
    if (MeasureTime) ++TimeCounter;
    // 8.
    if (!ExecuteCommand()) return;
    // 9.
    if (state_.SceneIndex() != sceneField) return;
    // 10.
    lines += TakeChargedLines();
  }
}

// The bottom frame stays on the stack, so IsRunning remains true and the script repeats.
// UpdateParallel reads the position 0 set here as the end of a pass.
void TWukgRegularScripter::EndFrame() {
  if (Frames.Count() < 2) {
    if (TWukgScriptData* bottom = TopFrame()) bottom->Position = 0;
    return;
  }
  TWukgBaseScripter::EndFrame();
}

void TWukgRegularScripter::UpdateParallel() {
  TGameState& state = State();
  TMessageWindowLink* window = state.Links.MessageWindow;
  if (!IsRunning()) return;
  // A map event's script whose event was taken off the map under a step (a
  // transfer run inside a command) ends its pass there: its lines would
  // name the new map's events by the old ids.
  const bool mapEvent = Frames.Frame(0).EventId != 0;
  const uint32_t generation = scripter_world::EventsGeneration(state);
  TakeChargedLines();
  for (int32_t lines = 0; lines < kLinesPerUpdate; ++lines) {
    if (WaitCounter > 0) {
      --WaitCounter;
      return;
    }
    // Only a message this interpreter is waiting for stops it; a window opened by another script
    // does not.
    if (WaitMessage && window && window->IsVisible()) return;
    WaitMessage = 0;
    if (MeasureTime) ++TimeCounter;
    if (!ExecuteCommand() || !IsRunning()) return;
    if (mapEvent && scripter_world::EventsGeneration(state) != generation) return;
    const TWukgScriptData& top = CurrentFrame();
    // The event can vanish while its script runs, and the remaining lines must not act for an
    // event the map no longer has.
    if (top.EventId != 0 && !scripter_world::EventPresent(state, top.EventId)) return;
    if (state.SceneIndex() != sceneField) return;
    // The script has come round to its start, so this frame's pass is over. Without this test a
    // script with no waits would repeat until the line budget was spent.
    if (Frames.Count() == 1 && top.Position == 0) return;
    lines += TakeChargedLines();
  }
}

// ---------------------------------------------------------------------------
// What the live map asks of the interpreter

namespace {

// A live event's parallel interpreter, saved inside the event's record.
class TWukgEventScript : public TWukgEventScripter {
 public:
  explicit TWukgEventScript(TGameState& state) : scripter_(state) {}
  bool IsRunning() const override { return scripter_.IsRunning(); }
  void StartScript(int32_t EventId, const TWukEventScriptList& Script) override {
    scripter_.StartScript(EventId, Script);
  }
  void UpdateParallel() override { scripter_.UpdateParallel(); }
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override {
    scripter_.DescribeField(ID, Desc, Reading);
  }
  void Clear() override { scripter_.Clear(); }
  // Goes to the interpreter's own loader, so that the map save check, the rebuilt KeyVariable and
  // the new frame handles apply to event interpreters too.
  void LoadFromStream(TStream& Stream) override { scripter_.LoadFromStream(Stream); }
  void SaveToStream(TStream& Stream) override { scripter_.SaveToStream(Stream); }

 private:
  TWukgRegularScripter scripter_;
};

}  // namespace

// Makes the same test as StartDueScripts but starts nothing, so it can be asked at any time.
bool TWukgScripter::CommonEventAutoStartDue() const {
  const TWukgCommonEvent* common = State().CommonEvent.get();
  if (!common) return false;
  for (int32_t i = 0; i < common->Count(); ++i)
    if (common->EventAt(i).CanAutoStart()) return true;
  return false;
}

std::unique_ptr<TWukgEventScripter> TWukgScripter::NewEventScripter() {
  return std::make_unique<TWukgEventScript>(State());
}

void TWukgScripter::PartyChangedMap() {
  // An id of 0 also keeps EndFrame from clearing the face when the script ends.
  for (int32_t i = 0; i < Frames.Count(); ++i) Frames.Frame(i).EventId = 0;
}
