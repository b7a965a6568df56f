// The event-script interpreter: call frames, the frame stack, the wait state,
// the step and the two drivers (the main interpreter's and the parallel one).
//
// An interpreter holds a stack of call frames, each a private copy of a
// script with its own position and one branch byte per indent level. The
// step runs one line: it first honours the waits (escape end, inn answer,
// move routes, key input, key press), then the message-window gate of the
// line's code, advances the position and calls the line's handler from the
// command table (game/interpreter/ScripterCommands.h).
//
// Stored form of a frame (TWukgScriptData, a list item whose id is its
// depth, 1 = bottom):
//   1  Integer  ScriptSize 0       byte length of ScriptData
//   2  Block    ScriptData         the encoded script
//   11 Integer  Position 0         index of the next line
//   12 Integer  EventId 0          the map event whose script this is
//   13 Boolean  ActionKeyStart 0   started with the action key
//   21 Integer  BranchCount 0
//   22 Block    Branches           BranchCount bytes, one per indent level
//
// Stored form of an interpreter (TWukgBaseScripter):
//   1  List     Frames
//   4  Boolean  WaitMessage 0      11 Boolean EndIfEscaped 0
//   13 Boolean  WaitRoutes 0       21 Boolean KeyWait 0
//   22 Boolean  KeyVariable, its low 8 bits
//   23..28 Boolean KeyDirections, KeyDecision, KeyCancel, KeyDigits,
//                  KeyOperators, KeyShift
//   31 Integer  WaitCounter 0      32 Integer TimeVariable 0
//   35..38 Boolean KeyDown, KeyLeft, KeyRight, KeyUp
//   41 Boolean  MeasureTime 0      42 Boolean WaitKeyPress 0
//   43 Integer  KeyVariable in full, 0; written only for an id that one
//               byte cannot hold (older files without it read chunk 22)
//
// Re-entrancy: a handler may call out into code that runs this very
// interpreter again (a page change clears a parallel interpreter, a field
// frame run inside a command steps the main one, F10 pops a frame). The
// interpreter's frames are therefore reached by index and checked again
// after every call out; a handler reads its line's arguments before it calls
// out and touches nothing of the line or the frame afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_EventScript.h"
#include "game/BranchRef.h"
#include "game/ScriptLink.h"

struct TGameState;

extern const char* const kCallLimitText;           // "事件呼叫超过上限。"
extern const char* const kInvalidScriptFrameText;  // "指定了无效的命令。"

// One call frame.
class TWukgScriptData : public TCatalogItem {
 public:
  explicit TWukgScriptData(int32_t ID = 0);

  int32_t ScriptSize;
  std::vector<uint8_t> ScriptData;  // only meaningful while saving and loading
  TWukEventScriptList Script;       // the frame's private copy
  int32_t Position;
  int32_t EventId;  // 0 for a common event or a battle page
  uint8_t ActionKeyStart;
  int32_t BranchCount;
  std::vector<uint8_t> Branches;

  // Not stored: the id a branch handle names this frame by. Every pushed or
  // loaded frame gets one that its interpreter never gave before.
  int32_t HandleId = 0;

  // Indent levels deeper than this keep no branch state: a byte there reads
  // as unwritten and writes are dropped. The editor nests far less deeply;
  // a damaged script cannot make the block grow without bound.
  static constexpr int32_t kMaxBranchDepth = 4096;
  // A branch byte that no opener has written: no case matches it.
  static constexpr uint8_t kUnwrittenBranch = 255;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;
  // The chunk reader, then ScriptData decoded into Script; the branch block
  // is made to hold exactly BranchCount bytes (at most kMaxBranchDepth).
  void LoadFromStream(TStream& Stream) override;
  // Script encoded into ScriptData and ScriptSize, then the chunk writer.
  void SaveToStream(TStream& Stream) override;

  // BranchCount := N when it is smaller; the bytes held are kept, new ones
  // are unwritten.
  void EnsureBranchDepth(int32_t N);
  uint8_t Branch(int32_t Indent) const;
  void SetBranch(int32_t Indent, uint8_t Value);
  // The line at Position, or null when Position is outside the script.
  const TWukEventScriptLine* CurrentLine() const;
};

// The frame stack; the top frame is the last item (highest id).
class TWukgScriptDataList : public TCatalogOf<TWukgScriptData> {
 public:
  TWukgScriptDataList() : TCatalogOf(kInvalidScriptFrameText) {}
  // The frame at a 0-based index; "指定了无效的命令。" past the top, the list's
  // index error below 0.
  TWukgScriptData& Frame(int32_t Index) const { return ItemByIndex(Index); }
  // Removes the top frame (nothing when none is held).
  void PopTop() {
    if (!Items.empty()) Items.pop_back();
  }
};

class TWukgBaseScripter : public TCatalogBaseItem, public TBranchOwner {
 public:
  explicit TWukgBaseScripter(TGameState& State);

  TWukgScriptDataList Frames;
  uint8_t WaitMessage;
  uint8_t EndIfEscaped;
  uint8_t WaitRoutes;
  uint8_t KeyWait;
  int32_t KeyVariable;
  uint8_t KeyDirections, KeyDecision, KeyCancel;
  int32_t WaitCounter;
  uint8_t WaitKeyPress;
  uint8_t MeasureTime;
  int32_t TimeVariable;
  int32_t TimeCounter;  // not stored
  uint8_t KeyDigits, KeyOperators, KeyShift, KeyDown, KeyLeft, KeyRight, KeyUp;

  // Most frames a call may find held and still push one more (the limit is
  // reached at 1001 frames).
  static constexpr int32_t kMaxFrames = 1000;
  // Lines one driver call runs at most.
  static constexpr int32_t kLinesPerUpdate = 10000;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;
  // Clear; then the stored state is read only when the party's stored map
  // save counter equals the loaded map file's; otherwise the stream is
  // passed over and the interpreter stays empty.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;

  TGameState& State() const { return state_; }

  bool IsRunning() const { return Frames.Count() > 0; }
  bool IsWaiting() const { return WaitCounter > 0; }
  int32_t FrameCount() const { return Frames.Count(); }
  // The top frame; "指定了无效的命令。" when none is held.
  TWukgScriptData& CurrentFrame() const { return Frames.Frame(Frames.Count() - 1); }
  // The top frame or null.
  TWukgScriptData* TopFrame() const {
    return Frames.Count() > 0 ? Frames.ItemAt(Frames.Count() - 1) : nullptr;
  }

  // Clear, then one frame holding a copy of Script for the event.
  void StartScript(int32_t EventId, const TWukEventScriptList& Script);
  // Pushes a frame holding a copy of Script; "事件呼叫超过上限。" when more
  // than kMaxFrames frames are held. The new frame is the top.
  TWukgScriptData& PushFrame(const TWukEventScriptList& Script, int32_t EventId);
  // Pushes a copy of the database common event's script (EventId 0); its
  // lookup raises "指定了无效的命令事件。" on a miss.
  void CallCommonEvent(int32_t CommonEventId);
  // Pops the top frame and ends every wait.
  virtual void EndFrame();

  // The step: true when a line ran, false when the interpreter must wait.
  bool ExecuteCommand();
  // Work a line did beyond one line's worth, counted by the drivers against
  // the lines of their call: a switch or variable command over a range
  // charges a line for every kIdsPerLine ids past the first kIdsPerLine, so
  // a waitless loop over wide ranges still costs a bounded amount a frame
  // (the script goes on at the same place the next frame, as after any
  // kLinesPerUpdate lines).
  static constexpr int32_t kIdsPerLine = 100;
  void ChargeLines(int32_t Lines) { chargedLines_ += Lines; }
  int32_t TakeChargedLines() {
    const int32_t n = chargedLines_;
    chargedLines_ = 0;
    return n;
  }
  // Moves the frame's Position to the next line whose indent equals Line's
  // (the next case or the end marker of a branch). A malformed script that
  // has none stops on a line of shallower indent or on its last line, so the
  // frame never runs past its end.
  void SkipBranch(TWukgScriptData& Frame, const TWukEventScriptLine& Line);
  // A case line of the running frame expecting Expected: when the branch
  // byte of its indent holds it, the byte becomes 255 and the body runs;
  // otherwise the body is skipped. Expected is compared whole, so a value
  // outside 0..255 matches no byte.
  void CaseLine(const TWukEventScriptLine& Line, int32_t Expected);
  // The branch handle of the running frame's indent level (the level is
  // made to exist).
  TBranchRef BranchOf(const TWukEventScriptLine& Line);

  // The key code the accepted keys give: the keys newly pressed this frame,
  // or those held (Pressed false). 0 without an input object.
  int32_t ReadKeyCode(bool Pressed) const;

  // The main interpreter's driver, once a frame.
  void Update();

  // TBranchOwner.
  uint8_t* BranchByte(int32_t frameId, int32_t indent) override;

 protected:
  // Gives a frame its handle id.
  void StampFrame(TWukgScriptData& Frame) { Frame.HandleId = ++lastHandleId_; }

 private:
  // The variable the key input writes can hold the code it reads.
  bool KeyVariableValid() const;
  // Message pool lines into the window (driver step 3).
  void ShowPooledMessages();
  // Starts an auto-start common event or a started map event (driver
  // step 4); false when nothing is to run.
  bool StartDueScripts();

  TGameState& state_;
  int32_t lastHandleId_ = 0;
  int32_t chargedLines_ = 0;
  // Stored mirrors of KeyVariable: its low byte (chunk 22) and, for an id
  // outside 0..255, the whole id (chunk 43).
  uint8_t keyVariableLow_ = 0;
  int32_t keyVariableWide_ = 0;
};

// The main interpreter (save chunk 113). It is also what the live map asks
// of the interpreter (TGameState::Scripts).
class TWukgScripter : public TWukgBaseScripter, public TScriptLink {
 public:
  explicit TWukgScripter(TGameState& State) : TWukgBaseScripter(State) {}

  bool MainScriptRunning() const override { return IsRunning(); }
  bool CommonEventAutoStartDue() const override;
  std::unique_ptr<TWukgEventScripter> NewEventScripter() override;
  // Every frame forgets its event: the end of a script unlocks no event of
  // the new map.
  void PartyChangedMap() override;
};

// A parallel-process interpreter of a map event or a common event: one pass
// of its script per frame, starting over from the top.
class TWukgRegularScripter : public TWukgBaseScripter {
 public:
  explicit TWukgRegularScripter(TGameState& State) : TWukgBaseScripter(State) {}

  // With fewer than two frames the bottom frame starts over (Position 0) and
  // nothing is popped; otherwise the base EndFrame.
  void EndFrame() override;
  // The parallel driver, once a frame.
  void UpdateParallel();
};
