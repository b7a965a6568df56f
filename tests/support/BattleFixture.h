// A small game for the battler tests: a database whose tables the test fills,
// and the whole game state made by the root over recording scene links.
//
//   TBattleFixture f;
//   f.State(3).Priority = 60;          // rows are made as they are named
//   f.Start();                         // the root and a new game's actors
//   TWukgPlayerItem& a = f.Actor(1);
//
// Every table starts with its one default row; State, Attribute, Skill,
// Item, Enemy, Class and Actor make the rows up to the id named. Start makes
// the game state (again, after a change of the tables a new game reads).
#pragma once

#include <memory>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/GameRandom.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/TempGameFolder.h"

struct TBattleFixture {
  TBattleFixture() {
    DbSystem->PartyCount = 0;
    DbSystem->Party.clear();
    gamerandom::SetSeed(1);
  }
  TBattleFixture(const TBattleFixture&) = delete;
  TBattleFixture& operator=(const TBattleFixture&) = delete;
  ~TBattleFixture() { root.reset(); }

  template <class Table>
  static auto& Row(Table& table, int32_t Id) {
    for (int32_t id = 1; id < Id; ++id) table.GetOrCreate(id);
    return *table.GetOrCreate(Id);
  }
  TWukStatusItem& State(int32_t Id) { return Row(*DbStatus, Id); }
  TWukAttribItem& Attribute(int32_t Id) { return Row(*DbAttrib, Id); }
  TWukSkillItem& Skill(int32_t Id) { return Row(*DbSkill, Id); }
  TWukItemItem& Item(int32_t Id) { return Row(*DbItem, Id); }
  TWukMonsterItem& Enemy(int32_t Id) { return Row(*DbMonster, Id); }
  TWukJobItem& Class(int32_t Id) { return Row(*DbJob, Id); }
  TWukPlayerItem& DbActor(int32_t Id) { return Row(*DbPlayer, Id); }
  TWukMonGroupItem& Troop(int32_t Id) { return Row(*DbMonGroup, Id); }

  // The state root over the tables as they are now (a new game's actors).
  void Start() {
    root.reset();
    g.State.Audio = &audio;
    root = std::make_unique<TWukgSaveData>(g.State);
  }
  TGameState& Game() { return g.State; }
  TWukgPlayerItem& Actor(int32_t Id) { return g.State.Actors->Actor(Id); }
  TWukgPartyInfo& Party() { return *g.State.PartyInfo; }
  TWukgMonster& Troop() { return *g.State.Troop; }
  void InBattle() { g.State.SetSceneIndex(sceneBattle); }
  // The troop set up for battle in the condition.
  TWukgMonster& Fight(int32_t TroopId, int32_t Condition = 0) {
    g.Battle.BattleCondition = Condition;
    InBattle();
    Troop().SetupTroop(TroopId);
    return Troop();
  }

  TTempGameFolder folder{"battle"};
  TWukDataBase db;
  TGameStateFixture g;
  TRecordingAudio audio;
  std::unique_ptr<TWukgSaveData> root;
};
