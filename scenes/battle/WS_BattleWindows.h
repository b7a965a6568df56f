// The battle's own windows: the party status (which also runs the
// active-time gauges), the chosen actor's commands, the enemy list with its
// target cursor and state strip, and the one-line battle messages.
//
// Three screen layouts exist, chosen by the database's battle layout: 0 the
// enemy list at the lower left with the status to its right and no party
// command; 1 the party command at the lower left, the status with HP and SP
// in the middle, the actor's commands at the right; 2 a panel per actor with
// face, HP, SP and gauge. The small-window setting makes the lower windows
// 68 pixels high at y 172 with rows every 15 pixels from y 2.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scenes/windows/GameWindows.h"

class TWukBattleScene;
class TWukgPlayerItem;

// The party's status: a row per member in layouts 0 and 1, a panel per
// member in layout 2. The scene's status window (made with RunsGauges) also
// fills the gauges and picks the actor to command; the scene's second one
// chooses an ally as a target.
class TWukBattleStatusWindow : public TWukWindow {
 public:
  TWukBattleStatusWindow(TGameState& state, TWukBattleScene& scene, bool runsGauges);

  // Placed by the layout and the small-window setting; the rows drawn; a
  // row and an item per member.
  void Setup();
  // The rows anew (layouts 0 and 1).
  void DrawRows();
  // The first ready member that is alive and acts by itself, -1 when none.
  int32_t FirstAutoActor() const;
  // The enemies' half of the gauge step.
  void FillEnemyGauges(int32_t SumAgility);

  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  // Down and up move to the next and previous member whose gauge is full,
  // wrapping; no move when none is full.
  void CustomCursorKeys() override;
  void Update() override;
  void Draw() override;

  // The player pressed cancel during the actor choice.
  bool CancelRequest = false;
  // Party index last flashed as selected, -1 none.
  int32_t LastFlashed = -1;
  const bool RunsGauges;

 private:
  void FillGauges();
  void MaintainReadyQueue();
  void ChooseActor();
  void DrawPanels();

  TWukBattleScene& scene_;
};

// The actor's battle commands up to the first empty slot, then the row
// command.
class TWukCommandWindow2 : public TWukWindow {
 public:
  TWukCommandWindow2(TGameState& state, TWukBattleScene& scene);

  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  // Runs only while the window is open and the battle is in command input.
  void Update() override;

  int32_t ActorId = 0;

 private:
  TWukBattleScene& scene_;
};

// The living shown enemies by name (at most ten), for the enemy-list layout
// and for every enemy target choice; the strip at the top names the selected
// enemy's states.
class TWukBattleMonsterWindow : public TWukWindow {
 public:
  static constexpr int32_t kMaxListed = 10;

  TWukBattleMonsterWindow(TGameState& state, TWukBattleScene& scene);

  // Placed by the layout (below the screen in layouts 1 and 2, where only
  // its cursor is used), listed, activated.
  void Setup();
  // The list rebuilt without placing the window; skipped while the window is
  // active, so the list does not change under the target cursor.
  void RefreshList();
  // Troop index at the cursor; -1 when nothing is listed.
  int32_t SelectedEnemy() const;
  bool SelectedHasStates() const;
  void DrawStateStrip();

  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  void Hide() override;

  std::array<int32_t, kMaxListed> EnemyIndexes{};
  int32_t Listed = 0;
  TWukWindow StateStrip;

 private:
  void BuildList();

  TWukBattleScene& scene_;
};

// One-line battle messages at the top; four lines are held, only the first
// lies inside the window.
class TWukBattleMessageWindow : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;

  // At (0, 0) 320x32, the lines emptied.
  void Open();
  // A line outside 0..3 is an assertion failure.
  void SetLine(int32_t Index, const std::string& Text);
  void Refresh() override;
  void Hide() override;

  std::array<std::string, 4> Lines;
};
