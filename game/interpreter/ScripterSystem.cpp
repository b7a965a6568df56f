// The standing settings of the game: system music and sounds, the system
// graphic, the transitions, the map's tile set, panorama, encounter rate and
// tile substitutions, the teleport list and the escape point, the four
// permissions, and the save screen and the menu.
#include <cstdint>

#include "data/WD_System.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Map.h"
#include "game/WGD_System.h"
#include "game/WGD_Teleport.h"
#include "game/interpreter/ScripterCommands.h"
#include "game/interpreter/WGD_Scripter.h"

namespace {

TWukgSystem& System(TWukgBaseScripter& s) { return *s.State().System; }

// 10660
void SystemMusic(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  using Setter = void (TWukgSystem::*)(const TWukMusic&);
  static const Setter kSetters[] = {
      &TWukgSystem::SetBattleMusic,   &TWukgSystem::SetVictoryMusic, &TWukgSystem::SetInnMusic,
      &TWukgSystem::SetBoatMusic,     &TWukgSystem::SetShipMusic,    &TWukgSystem::SetAirshipMusic,
      &TWukgSystem::SetGameOverMusic,
  };
  const int32_t slot = line.Arg(0);
  if (slot < 0 || slot >= static_cast<int32_t>(std::size(kSetters))) return;
  TWukMusic music;
  music.Name = line.Text;
  music.FadeIn = line.Arg(1);
  music.Volume = line.Arg(2);
  music.Tempo = line.Arg(3);
  music.Balance = line.Arg(4);
  (System(s).*kSetters[slot])(music);
}

// 10670
void SystemSound(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  using Setter = void (TWukgSystem::*)(const TWukSound&);
  static const Setter kSetters[] = {
      &TWukgSystem::SetCursorSound,      &TWukgSystem::SetDecisionSound,    &TWukgSystem::SetCancelSound,
      &TWukgSystem::SetBuzzerSound,      &TWukgSystem::SetBattleStartSound, &TWukgSystem::SetEscapeSound,
      &TWukgSystem::SetNoAnimationSound, &TWukgSystem::SetEnemyDamageSound, &TWukgSystem::SetActorDamageSound,
      &TWukgSystem::SetEvasionSound,     &TWukgSystem::SetEnemyDeathSound,  &TWukgSystem::SetItemUseSound,
  };
  const int32_t slot = line.Arg(0);
  if (slot < 0 || slot >= static_cast<int32_t>(std::size(kSetters))) return;
  TWukSound sound;
  sound.Name = line.Text;
  sound.Volume = line.Arg(1);
  sound.Tempo = line.Arg(2);
  sound.Balance = line.Arg(3);
  (System(s).*kSetters[slot])(sound);
}

// 10680
void SystemGraphic(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  System(s).SetSystemGraphic(line.Text, line.Arg(0), line.Arg(1));
}

// 10690: the type is a byte, as the system record stores it.
void Transition(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  using Setter = void (TWukgSystem::*)(uint8_t);
  static const Setter kSetters[] = {
      &TWukgSystem::SetTeleportEraseTransition,    &TWukgSystem::SetTeleportShowTransition,
      &TWukgSystem::SetBattleStartEraseTransition, &TWukgSystem::SetBattleStartShowTransition,
      &TWukgSystem::SetBattleEndEraseTransition,   &TWukgSystem::SetBattleEndShowTransition,
  };
  const int32_t which = line.Arg(0);
  if (which < 0 || which >= static_cast<int32_t>(std::size(kSetters))) return;
  (System(s).*kSetters[which])(static_cast<uint8_t>(line.Arg(1)));
}

// The live map the settings below change; a state without one has none to
// change.
TWukgMap* Map(TWukgBaseScripter& s) { return s.State().Map.get(); }

// 11710: a missing tile set raises "指定了无效的元件。".
void ChangeChipSet(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  if (TWukgMap* map = Map(s)) map->SetChipSet(line.Arg(0));
}

// 11720: the override settings first, then the name, which applies them all
// and reloads the picture when it is another.
void ChangePanorama(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgMap* map = Map(s);
  if (!map) return;
  map->SetPanoramaScrollsH(static_cast<uint8_t>(line.Arg(0)));
  map->SetPanoramaScrollsV(static_cast<uint8_t>(line.Arg(1)));
  map->SetPanoramaAutoH(static_cast<uint8_t>(line.Arg(2)));
  map->SetPanoramaSpeedH(line.Arg(3));
  map->SetPanoramaAutoV(static_cast<uint8_t>(line.Arg(4)));
  map->SetPanoramaSpeedV(line.Arg(5));
  map->SetPanorama(line.Text);
}

// 11740
void EncounterRate(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  if (TWukgMap* map = Map(s)) map->SetEncounterSteps(line.Arg(0));
}

// 11750: layer 0 lower, 1 upper; chips outside the tables change nothing.
void ReplaceTile(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  if (TWukgMap* map = Map(s)) map->ReplaceTile(line.Arg(0), line.Arg(1), line.Arg(2));
}

// 11810: the switch flag is a byte, as given.
void TeleportList(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgTeleport& list = *s.State().Teleport;
  if (line.Arg(0) == 0)
    list.SetTarget(line.Arg(1), line.Arg(2), line.Arg(3), static_cast<uint8_t>(line.Arg(4)), line.Arg(5));
  else list.RemoveTarget(line.Arg(1));
}

// 11830
void EscapePoint(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgTeleportItem& point = s.State().Teleport->EscapePoint();
  point.MapId = line.Arg(0);
  point.X = line.Arg(1);
  point.Y = line.Arg(2);
  point.SwitchOnArrival = static_cast<uint8_t>(line.Arg(3));  // a byte, as given
  point.SwitchId = line.Arg(4);
}

// Permissions are bytes, stored unchanged (non-zero allows).
template <uint8_t TWukgSystem::*Field>
void Permission(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  System(s).*Field = static_cast<uint8_t>(line.Arg(0));
}

// 11910: saving, back to the field when the save screen closes; whether
// saving is allowed is not asked.
void OpenSaveScreen(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  TGameState& state = s.State();
  if (TSaveSceneLink* save = state.Links.Save) {
    save->SaveMode = true;
    save->FromMenu = false;
  }
  state.SetSceneIndex(sceneSaveFile);
}

// 11950
void OpenMenu(TWukgBaseScripter& s, const TWukEventScriptLine&) { s.State().SetSceneIndex(sceneMenu); }

}  // namespace

void RegisterSystemCommands(TScriptCommandTable& Table) {
  Table.Register(ecSystemMusic, &SystemMusic);
  Table.Register(ecSystemSound, &SystemSound);
  Table.Register(ecSystemGraphic, &SystemGraphic);
  Table.Register(ecTransition, &Transition);
  Table.Register(ecChangeTileSet, &ChangeChipSet);
  Table.Register(ecChangePanorama, &ChangePanorama);
  Table.Register(ecEncounterRate, &EncounterRate);
  Table.Register(ecReplaceTile, &ReplaceTile);
  Table.Register(ecTeleportList, &TeleportList);
  Table.Register(ecAllowTeleport, &Permission<&TWukgSystem::TeleportAllowed>);
  Table.Register(ecEscapePoint, &EscapePoint);
  Table.Register(ecAllowEscape, &Permission<&TWukgSystem::EscapeAllowed>);
  Table.Register(ecOpenSaveScreen, &OpenSaveScreen);
  Table.Register(ecAllowSaving, &Permission<&TWukgSystem::SaveAllowed>);
  Table.Register(ecOpenMenu, &OpenMenu);
  Table.Register(ecAllowMenu, &Permission<&TWukgSystem::MenuAllowed>);
}
