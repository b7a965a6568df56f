// A battle of up to four actors against a troop, run frame by frame without
// the battle scene: each Frame is the party's battle frame (every member's
// sprite and action sequence, the party-side animation) and the troop's, and
// the scene's part is the recording battle link, which logs the calls the
// sequences make.
//
//   TActorBattleFixture f;
//   f.Enemies({{100, 120}, {60, 140}});
//   f.Begin();                      // the party's battle set-up
//   TWukgPlayerItem& a = f.Hero();
//   f.Attack(a, 0, 1);              // step out towards enemy 0
//   f.RunUntilIdle(a);
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/BattleFixture.h"

struct TActorBattleFixture {
  TActorBattleFixture() {
    for (int32_t id = 1; id <= 4; ++id) {
      TWukPlayerItem& a = f.DbActor(id);
      for (int32_t k = 0; k < 6; ++k) a.SetParameter(k, 1, k == 1 ? 10 : 100);
      a.BattleX = 240;
      a.BattleY = 60 + 30 * id;
      a.UnarmedAnimation = 0;
    }
    TBattleFixture::Row(*DbAnimation2, 1);
    TWukMonsterItem& slime = f.Enemy(1);
    slime.MaxHp = 50;
    // Animations 1..3 of 2, 3 and 0 frames.
    for (int32_t id = 1; id <= 3; ++id) {
      TWukAnimationItem& animation = TBattleFixture::Row(*DbAnimation, id);
      animation.Frames.Clear();
      for (int32_t k = 0; k < (id == 3 ? 0 : id + 1); ++k) animation.Frames.Append();
    }
    TWukStatusItem& stun = f.State(2);
    stun.Restriction = restrictCannotAct;
    stun.RecoveryChance = 0;
  }

  void Enemies(const std::vector<std::pair<int32_t, int32_t>>& Places) {
    TWukMonGroupItem& troop = f.Troop(1);
    troop.Members.Clear();
    for (const auto& [x, y] : Places) {
      TWukMonGroupMonsterItem* m = troop.Members.Append();
      m->MonsterId = 1;
      m->X = x;
      m->Y = y;
    }
  }

  // The game state, the party of Members actors, the troop and the party's
  // set-up.
  void Begin(int32_t Members = 1, int32_t Condition = 0) {
    f.Start();
    for (int32_t id = 1; id <= Members; ++id) f.Party().AddMember(id);
    f.Fight(1, Condition);
    f.Game().Actors->SetupBattle();
    f.Game().Actors->UpdateFacing();
    f.g.Log.Clear();
  }

  TWukgPlayerItem& Hero(int32_t Id = 1) { return f.Actor(Id); }
  TFakeBattleScene& Battle() { return f.g.Battle; }

  // What the battle scene's action start does for an actor's normal attack
  // on one enemy (or a skill with ActingBy 1).
  void Attack(TWukgPlayerItem& A, int32_t Enemy, int32_t Movement, uint8_t ActingBy = 0) {
    A.Action.Kind = ActingBy == 1 ? actSkill : actBasic;
    A.Action.TargetKind = targetEnemy;
    A.Action.TargetIndex = Enemy;
    A.ActingBy = ActingBy;
    A.ActionPhase = 2;
    A.MovementKind = Movement;
    A.AfterImage = false;
    A.ExtraStrikes = ActingBy == 1 ? 1 : 0;
    A.Ranged = false;
    const TWukgMonsterItem& e = f.Troop().Monster(Enemy);
    A.ApproachX = Movement == 3 ? e.X + 24 : A.HomeX - 24;
    A.ApproachY = Movement == 3 ? e.Y : A.HomeY;
    A.Trail.fill(TPoint{A.HomeX, A.HomeY});
    A.Pose = 12;
    A.PoseTimer = 0;
  }

  void Frame() {
    ++frame;
    f.Game().Actors->Update();
    f.Troop().Update();
  }
  // Frames until the actor's action is over (at most Limit).
  int32_t RunUntilIdle(TWukgPlayerItem& A, int32_t Limit = 2000) {
    int32_t n = 0;
    while (A.ActionPhase == 2 && n < Limit) {
      Frame();
      ++n;
    }
    return n;
  }
  // How often the log holds the call.
  int32_t Calls(const std::string& Name) const {
    const std::string text = f.g.Log.Text();
    int32_t n = 0;
    for (size_t at = text.find(Name); at != std::string::npos; at = text.find(Name, at + 1)) ++n;
    return n;
  }

  TBattleFixture f;
  int32_t frame = 0;
};
