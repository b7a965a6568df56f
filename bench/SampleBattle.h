// The bundled sample game's test battle against a troop of eight of its
// enemies, for the battle benchmarks: the form made in the sample's folder,
// the battle test set up with an instant show transition and no opening
// message, ready for StartBattle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "bench/SampleTown.h"
#include "data/DataBaseObj.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/WGD_System.h"
#include "platform/headless_host.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Base.h"
#include "scenes/battle/WS_Battle.h"

namespace bench {

struct SampleBattle {
  static constexpr int32_t kBigTroop = 90;

  // Layout: the database's battle layout to use (unset: the sample's own).
  explicit SampleBattle(std::optional<int32_t> layout = std::nullopt) {
    GameFolder = ExeFolder();
    form.FormCreate();
    form.FormShow();
    if (layout) DbBattle->Layout = *layout;
    DbVocabulary->BattleStartMessage.clear();
    TWukMonGroupItem& troop = *DbMonGroup->GetOrCreate(kBigTroop);
    troop.Members.Clear();
    for (int32_t i = 0; i < 8; ++i) {
      TWukMonGroupMonsterItem* m = troop.Members.Append();
      m->MonsterId = 1 + i % DbMonster->Count();
      m->X = 40 + (i % 4) * 70;
      m->Y = 70 + (i / 4) * 50;
    }
    form.StartBattleTest();
    form.State().System->SetBattleStartShowTransition(transInstant);
    Battle().TroopId = kBigTroop;
    Battle().BattleCondition = 0;
  }
  TWukBattleScene& Battle() { return *form.BattleScene(); }

  SampleTown town;
  std::unique_ptr<platform::HeadlessHost> host = platform::CreateHeadlessHost();
  TFormWukGameMain form{*host, {"BattleTest", "", "Window", "1", "0", "0", "0"}};
};

}  // namespace bench
