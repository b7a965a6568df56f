/*
 * Builds the table that leads from a command code to its handler and holds the helpers the command
 * groups share for comparisons, branches and durations. ScriptCommands() builds the table on first
 * use by running each group's registration, and later calls return that same table.
 */
#include "game/interpreter/ScripterCommands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/interpreter/WGD_Scripter.h"
#include "media/GameErrors.h"

namespace {

// This list is kept apart from the table: registering a handler does not add its code here, so a
// new command needs both.
const std::vector<int32_t> kKnownCodes = [] {
  std::vector<int32_t> codes = {
      0,     10110, 20110, 10120, 10130, 10140, 20140, 10150, 10210, 10220, 10230, 10310, 10320, 10330, 1007,
      1008,  1009,  10410, 10420, 10430, 10440, 10450, 10460, 10470, 10480, 10490, 10500, 10610, 10620, 10630,
      10640, 12010, 22010, 12110, 12120, 12210, 22210, 12220, 12310, 12320, 12330, 1005,  12410, 22410, 12420,
      12510, 10650, 10810, 10820, 10830, 10840, 10850, 10860, 10870, 10910, 10920, 11310, 11320, 11330, 11340,
      11350, 11010, 11020, 11030, 11040, 11050, 11060, 11070, 11110, 11120, 11130, 11210, 11410, 11510, 11520,
      11530, 11540, 11550, 11560, 11610, 10660, 10670, 10680, 10690, 11710, 11720, 11740, 11750, 11810, 11820,
      11830, 11840, 11910, 11930, 11950, 11960, 10710, 20710, 20711, 20712, 10720, 20720, 20721, 10730, 20730,
      20731, 10740, 1006,  13110, 13120, 13130, 13150, 13210, 13260, 13310, 23310, 13410,
  };
  std::sort(codes.begin(), codes.end());
  return codes;
}();

// 0: the end of a script.
void EndOfScript(TWukgBaseScripter& s, const TWukEventScriptLine&) { s.EndFrame(); }

}  // namespace

void TScriptCommandTable::Register(int32_t Code, TScriptCommand Handler) {
  // The range is tested before the code serves as an index. A null handler is refused too, since
  // null marks a free entry.
  if (Code < 0 || Code >= kCodeLimit || !Handler || handlers_[static_cast<size_t>(Code)])
    throw EGameError("command " + std::to_string(Code) + " registered twice or outside the table");
  handlers_[static_cast<size_t>(Code)] = Handler;
}

const std::vector<int32_t>& KnownScriptCommandCodes() { return kKnownCodes; }

void RegisterCoreCommands(TScriptCommandTable& Table) { Table.Register(0, &EndOfScript); }

int32_t ScriptFrames(int32_t Tenths) {
  // Six frames to a tenth: 10 tenths give 60. The product is taken in 64 bits because 357913942
  // tenths would already pass INT32_MAX; it is then clamped.
  const int64_t frames = int64_t{Tenths} * 6;
  return static_cast<int32_t>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX));
}

bool CompareValues(int32_t V, int32_t W, int32_t Op) {
  switch (Op) {
    case 0:
      return V == W;
    case 1:
      return V >= W;
    case 2:
      return V <= W;
    case 3:
      return V > W;
    case 4:
      return V < W;
    case 5:
      return V != W;
    default:
      return false;
  }
}

void OpenConditionBranch(TWukgBaseScripter& Scripter, const TWukEventScriptLine& Line, bool Holds) {
  TWukgScriptData& frame = Scripter.CurrentFrame();
  // The slot for this indent must exist before it is set: indent 2 needs depth 3. A failed
  // condition stores 1, the case number the else line hands to CaseLine.
  frame.EnsureBranchDepth(Line.Indent + 1);
  if (Holds) {
    frame.SetBranch(Line.Indent, TWukgScriptData::kUnwrittenBranch);
  } else {
    frame.SetBranch(Line.Indent, 1);
    Scripter.SkipBranch(frame, Line);
  }
}

TScriptCommandTable BuildScriptCommands() {
  TScriptCommandTable table;
  RegisterCoreCommands(table);
  RegisterVariableCommands(table);
  RegisterFlowCommands(table);
  RegisterSystemCommands(table);
  RegisterMessageCommands(table);
  RegisterMapCommands(table);
  RegisterScreenCommands(table);
  RegisterActorCommands(table);
  RegisterSceneCommands(table);
  return table;
}

const TScriptCommandTable& ScriptCommands() {
  // If a registration throws, the static stays unbuilt and the next call starts over.
  static const TScriptCommandTable table = BuildScriptCommands();
  return table;
}
