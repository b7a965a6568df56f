// One slot of the save screen: 320 x 64, the slot's number, and for a slot
// holding a save the leader's name, level and HP and the faces of up to four
// members, all read from the slot's save header.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "media/NimbalBitmap.h"
#include "media/NimbalSheet.h"
#include "scenes/windows/GameWindows.h"

class TWukgSaveData;

// Face pictures read for the slots of one visit of the save screen, by file
// name, so fifteen slots showing the same faces read each picture once. A
// picture that cannot be read is remembered as missing.
class TWukFacePictures {
 public:
  // Null when the picture cannot be read.
  const TBitmap* Picture(const std::string& fileName);
  void Clear() { pictures_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<TBitmap>> pictures_;
};

class TWukSaveFileWindow : public TWukWindow {
 public:
  TWukSaveFileWindow(TGameState& state, int32_t slot);

  // Placed at (0, 0) without animation and written from the slot's header
  // (read through the root into the state's header). The number is in
  // colour 0 when the slot holds a save or in save mode, else in colour 3.
  // A slot known to be damaged shows as empty.
  void SetupSlot(TWukgSaveData& root, bool saveMode, bool damaged, TWukFacePictures& pictures);
  // The window, then the faces at (X + 96 + 56 i, Y + 8).
  void Draw() override;

  // The slot holds a save that can be chosen for loading.
  bool HoldsSave() const { return SaveTime > 0; }

  int32_t Slot;
  std::array<TNimbalSheet, 4> Faces;
  // Day count of the save; 0 for an empty slot.
  double SaveTime = 0;
};
