// The commands that steer the script itself: conditions with their else,
// labels and jumps, loops and their break, ending and erasing the event,
// calls of other scripts, comments, game over and the return to the title.
#include <cstdint>

#include "data/DataBaseObj.h"
#include "data/WD_CmnEvent.h"
#include "game/GameAudio.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterBattlers.h"
#include "game/interpreter/ScripterCommands.h"
#include "game/interpreter/ScripterWorld.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/NimbalDraw.h"

namespace {

// This and Party() dereference without a test, so the state must hold both objects before these
// commands run.
TWukgSystem& System(TWukgBaseScripter& s) { return *s.State().System; }
TWukgPartyInfo& Party(TWukgBaseScripter& s) { return *s.State().PartyInfo; }

bool ActorCondition(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  const int32_t actorId = line.Arg(1), value = line.Arg(3);
  // Checked ahead of the switch so that a bad actor id fails for the party test and for unknown
  // tests too, which never look the actor up themselves.
  scripter_battlers::CheckActor(state, actorId);
  switch (line.Arg(2)) {
    case 0:
      return Party(s).HasMember(actorId);
    case 1:
      return scripter_battlers::ActorName(state, actorId) == line.Text;
    case 2:
      return scripter_battlers::ActorField(state, actorId, 0) >= value;
    case 3:
      return scripter_battlers::ActorField(state, actorId, 2) >= value;
    case 4:
      return scripter_battlers::ActorKnowsSkill(state, actorId, value);
    case 5:
      // Slots 0 to 4 are fields 10 to 14 of ActorField; one slot holding the item is enough.
      for (int32_t slot = 0; slot < 5; ++slot)
        if (scripter_battlers::ActorField(state, actorId, 10 + slot) == value) return true;
      return false;
    case 6:
      return scripter_battlers::ActorHasState(state, actorId, value);
    default:
      return false;
  }
}

bool ConditionHolds(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgSystem& system = System(s);
  switch (line.Arg(0)) {
    case 0:
      // The switch is compared with exactly 1 or exactly 0, so another stored value would satisfy
      // neither form.
      return line.Arg(2) == 0 ? system.Switch(line.Arg(1)) == 1 : system.Switch(line.Arg(1)) == 0;
    case 1: {
      const int32_t v = system.Variable(line.Arg(1));
      // Argument 2 tells whether argument 3 is the number itself or the id of a variable.
      // Arguments 1, 5, 0, 10, 1 ask whether variable 5 is >= 10.
      const int32_t w = line.Arg(2) == 0 ? line.Arg(3) : system.Variable(line.Arg(3));
      return CompareValues(v, w, line.Arg(4));
    }
    case 2:
      // Both directions include the limit: with 30 seconds left and a limit of 30, "at least" and
      // "at most" both hold. Gold and the second timer work alike.
      return line.Arg(2) == 0 ? Party(s).Timer1Seconds() >= line.Arg(1)
                              : Party(s).Timer1Seconds() <= line.Arg(1);
    case 3:
      return line.Arg(2) == 0 ? Party(s).Gold() >= line.Arg(1) : Party(s).Gold() <= line.Arg(1);
    case 4:
      return line.Arg(2) == 0 ? Party(s).HasItem(line.Arg(1)) : !Party(s).HasItem(line.Arg(1));
    case 5:
      return ActorCondition(s, line);
    case 6: {
      const int32_t facing = line.Arg(2);
      const int32_t actual =
          scripter_world::CharacterFacing(s.State(), s.CurrentFrame().EventId, line.Arg(1));
      // The range test keeps a facing outside 0 to 3 from ever holding, even if the character
      // reported that same number.
      return facing >= 0 && facing <= 3 && actual == facing;
    }
    case 7:
      return scripter_world::PartyAboard(s.State(), line.Arg(1));
    case 8:
      // Asks how this frame was started, not whether the key is down now.
      return s.CurrentFrame().ActionKeyStart != 0;
    case 9:
      return s.State().Audio->HasMusicLooped() != 0;
    case 10:
      return line.Arg(2) == 0 ? Party(s).Timer2Seconds() >= line.Arg(1)
                              : Party(s).Timer2Seconds() <= line.Arg(1);
    default:
      return false;
  }
}

// 12010
void Condition(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  // The condition is worked out before the branch record is touched, so one that throws leaves the
  // frame's branches as they were.
  OpenConditionBranch(s, line, ConditionHolds(s, line));
}

// 22010
void Else(TWukgBaseScripter& s, const TWukEventScriptLine& line) { s.CaseLine(line, 1); }

// 12110, 12210, 22410
void Marker(TWukgBaseScripter&, const TWukEventScriptLine&) {}

// 12120: the first label with this number, searched from the top.
void JumpToLabel(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgScriptData& frame = s.CurrentFrame();
  const std::vector<TWukEventScriptLine>& lines = frame.Script.Lines();
  // With duplicate labels the topmost wins, even when a nearer one follows the jump. If none
  // matches, Position stays and the script goes on with the next line.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].Code == 12110 && lines[i].Arg(0) == line.Arg(0)) {
      frame.Position = static_cast<int32_t>(i) + 1;
      return;
    }
}

// 22210: back to the line after the nearest loop line above at this indent.
void LoopEnd(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgScriptData& frame = s.CurrentFrame();
  const std::vector<TWukEventScriptLine>& lines = frame.Script.Lines();
  // Position is already past the loop end, so Position - 2 is the line above it. With the loop
  // line at 3 and its end at 7, Position is 8, the search runs from 6 up to 3 and the script
  // resumes at 4. The indent test passes over inner loops; with no match the script simply goes
  // on.
  for (int32_t i = frame.Position - 2; i >= 0 && i < static_cast<int32_t>(lines.size()); --i) {
    const TWukEventScriptLine& l = lines[static_cast<size_t>(i)];
    if (l.Code == 12210 && l.Indent == line.Indent) {
      frame.Position = i + 1;
      return;
    }
  }
}

// 12220: forward to just after the first loop end at any indent (a deeper
// loop's end that comes first counts, as stored games expect), or onto the
// end line.
void BreakLoop(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  TWukgScriptData& frame = s.CurrentFrame();
  const std::vector<TWukEventScriptLine>& lines = frame.Script.Lines();
  int32_t p = frame.Position < 0 ? 0 : frame.Position;
  const int32_t count = static_cast<int32_t>(lines.size());
  while (p < count) {
    const int32_t code = lines[static_cast<size_t>(p)].Code;
    if (code == 22210) {
      ++p;
      break;
    }
    // Position stays on the end line instead of passing it, so its handler runs next and ends the
    // frame.
    if (code == 0) break;
    ++p;
  }
  frame.Position = p;
}

// 12310
void EndEvent(TWukgBaseScripter& s, const TWukEventScriptLine&) { s.EndFrame(); }

// 12320
void EraseEvent(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  const int32_t id = s.CurrentFrame().EventId;
  // Id 0 means the frame belongs to no event; a transfer to another map by the main interpreter
  // sets this on its frames. The frame itself is not ended here.
  if (id != 0) scripter_world::EraseEvent(s.State(), id);
}

// 12330: the script is looked up before the frame is pushed, so a lookup
// that fails leaves the stack as it was.
void CallEvent(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  // Tested first, so the limit applies to all three kinds of call before any lookup.
  if (s.FrameCount() > TWukgBaseScripter::kMaxFrames) throw EGameError(kCallLimitText);
  const int32_t kind = line.Arg(0);
  if (kind == 0) {
    s.CallCommonEvent(line.Arg(1));
    return;
  }
  int32_t eventId, pageId;
  if (kind == 1) {
    // Only the constant form translates the "this event" number; an id read from a variable is
    // used as it stands.
    eventId = line.Arg(1) == scripter_world::kCharacterThisEvent ? s.CurrentFrame().EventId : line.Arg(1);
    pageId = line.Arg(2);
  } else {
    eventId = System(s).Variable(line.Arg(1));
    pageId = System(s).Variable(line.Arg(2));
  }
  const TWukEventScriptList& script = scripter_world::MapEventPageScript(s.State(), eventId, pageId);
  // The new frame carries the called event's id, so "this event" inside the called page means that
  // event and not the caller.
  s.PushFrame(script, eventId);
}

// 1005
void CallCommonEvent(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  // The id is argument 0 here; 12330 has its kind there and the id in argument 1.
  s.CallCommonEvent(line.Arg(0));
}

// 12410: the comment's continuation lines are passed over.
void Comment(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  TWukgScriptData& frame = s.CurrentFrame();
  const std::vector<TWukEventScriptLine>& lines = frame.Script.Lines();
  // With a comment at 4 and continuations at 5 and 6, Position goes from 5 to 7, so the whole
  // block takes one step. The size test ends the walk when the comment closes the script.
  while (frame.Position >= 0 && frame.Position < static_cast<int32_t>(lines.size()) &&
         lines[static_cast<size_t>(frame.Position)].Code == 22410)
    ++frame.Position;
}

// 12420
void GameOver(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  TGameState& state = s.State();
  state.System->PlayMusic(state.System->GameOverMusic(), false);
  // The scene to fade is chosen before SetSceneIndex changes the index it depends on. Outside
  // battle the field scene is taken, and a scene with no link is not faded.
  const uint8_t scene = state.SceneIndex() == sceneBattle ? sceneBattle : sceneField;
  if (TSceneBaseLink* base = state.Links.Scene(scene)) base->FadeOut(3);
  state.SetSceneIndex(sceneGameOver);
}

// 12510
[[noreturn]] void ReturnToTitle(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  TGameAudio& audio = *s.State().Audio;
  audio.StopMusic();
  audio.StopSounds();
  if (TNimbalDraw* draw = s.State().Draw) draw->Reset();
  // The exception leaves the interpreter altogether, so music and sounds have to be stopped before
  // it. It is thrown whether or not there is a drawing object to reset.
  throw ENimbalDrawReset();
}

}  // namespace

void RegisterFlowCommands(TScriptCommandTable& Table) {
  // The searches above compare against these same numbers as literals: 12110, 12210, 22210 and
  // 22410. A changed code must change there too. Labels, loop starts and comment continuations
  // share Marker because they do nothing when run and serve only as places to find.
  Table.Register(12010, &Condition);
  Table.Register(22010, &Else);
  Table.Register(12110, &Marker);
  Table.Register(12120, &JumpToLabel);
  Table.Register(12210, &Marker);
  Table.Register(22210, &LoopEnd);
  Table.Register(12220, &BreakLoop);
  Table.Register(12310, &EndEvent);
  Table.Register(12320, &EraseEvent);
  Table.Register(12330, &CallEvent);
  Table.Register(1005, &CallCommonEvent);
  Table.Register(12410, &Comment);
  Table.Register(22410, &Marker);
  Table.Register(12420, &GameOver);
  Table.Register(12510, &ReturnToTitle);
}
