// The battlers' arithmetic under load: an actor climbing from level 1 to the
// top in one gain of experience, and one automatic-battle choice of every
// actor of a full party against a full troop.
//
// Targets: AddExp(9999999) on a level-1 actor under 50 us; one automatic
// choice for four actors against eight enemies under 100 us.
#include <benchmark/benchmark.h>

#include "tests/support/BattleFixture.h"

namespace {

// Four actors with curves rising to level 99, each knowing eight skills
// (attacks on one and on all, heals on one and on all); eight enemies.
void Fill(TBattleFixture& f) {
  for (int32_t id = 1; id <= 4; ++id) {
    TWukPlayerItem& a = f.DbActor(id);
    for (int32_t level = 1; level <= 99; ++level)
      for (int32_t k = 0; k < 6; ++k) a.SetParameter(k, level, (k == 0 ? 100 : 20) + level * 9);
    for (int32_t s = 1; s <= 8; ++s) {
      TWukPlayerLearningItem* l = a.Learnings.Append();
      l->Level = s * 10;
      l->SkillId = s;
    }
  }
  for (int32_t s = 1; s <= 8; ++s) {
    TWukSkillItem& k = f.Skill(s);
    k.Scope = static_cast<uint8_t>(s % 4 == 0 ? 0 : s % 4 == 1 ? 1 : s % 4 == 2 ? 3 : 4);
    k.AffectsHp = 1;
    k.BasePower = 30 * s;
    k.Cost = s;
  }
  for (int32_t e = 1; e <= 8; ++e) {
    TWukMonsterItem& m = f.Enemy(e);
    m.MaxHp = 300 + 40 * e;
    m.Defence = 20 + e;
    m.Spirit = 10 + e;
  }
  TWukMonGroupItem& troop = f.Troop(1);
  for (int32_t e = 1; e <= 8; ++e) {
    TWukMonGroupMonsterItem* m = troop.Members.Append();
    m->MonsterId = e;
    m->X = 20 * e;
    m->Y = 100;
  }
}

void BM_AddExpToTheTop(benchmark::State& state) {
  TBattleFixture f;
  Fill(f);
  f.Start();
  TWukgPlayerItem& a = f.Actor(1);
  for (auto _ : state) {
    state.PauseTiming();
    a.Clear();
    state.ResumeTiming();
    a.AddExp(9999999, false);
    benchmark::DoNotOptimize(a.LevelValue);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddExpToTheTop)->Unit(benchmark::kMicrosecond);

void BM_AutomaticChoiceFourAgainstEight(benchmark::State& state) {
  TBattleFixture f;
  Fill(f);
  f.Start();
  for (int32_t id = 1; id <= 4; ++id) {
    f.Party().AddMember(id);
    f.Actor(id).AddExp(9999999, false);  // every skill learnt
    f.Actor(id).Hp = f.Actor(id).MaxHp() / 2;
  }
  f.Fight(1);
  for (auto _ : state) {
    for (int32_t slot = 0; slot < 4; ++slot) PartyMember(f.Game(), slot)->ChooseAction();
    benchmark::DoNotOptimize(f.Actor(1).Action.Kind);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutomaticChoiceFourAgainstEight)->Unit(benchmark::kMicrosecond);

}  // namespace
