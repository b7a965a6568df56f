// The live state of the map the party is on: the scroll position, the tile
// substitutions and panorama changes made by event commands, the encounter
// steps and tile-set overrides, and the live map events. It sets the party's
// map up from the map file (generating it when the map asks for it), answers
// the passability of a cell in a direction, wraps coordinates on looping
// maps, and lists the characters on the map.
//
// Scroll positions are in sixteenths of a pixel (a cell is 256, the screen
// 5120 by 3840).
//
// Stored as chunk 111 of the save file (chunk, kind, value after Clear):
//   1  Integer ScrollX 0               2  Integer ScrollY 0
//   3  Integer EncounterStepsOverride -1 (-1: the map tree's)
//   5  Integer ChipSetOverride 0       (0: the map's tile set)
//   11 List    Events                  (the live events, game/WGD_Event.h)
//   21 Fixed   LowerSubstitution 144 bytes, entry k is the chip shown for k
//   22 Fixed   UpperSubstitution 144 bytes
//   32 String  PanoramaOverrideName    (empty: the map's panorama settings)
//   33 Boolean override: scrolls horizontally with the map 0
//   34 Boolean override: scrolls vertically with the map 0
//   35 Boolean override: horizontal automatic scroll 0
//   36 Integer override: horizontal speed 0
//   37 Boolean override: vertical automatic scroll 0
//   38 Integer override: vertical speed 0
//
// A map change drops the live events while a character of the old map may
// still be running (its route, a nested update, a parallel script). Dropped
// events are kept, inert, until no character update is under way (TBusy),
// and Generation() tells a caller that the events it held are gone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "game/WGD_Event.h"

struct TGameState;
class TWukChipSetItem;
class TWukChipSetGraphic;
class TWukCharSetGraphic;
class TWukgCharacter;

extern const char* const kInvalidChipSetText;  // "指定了无效的元件。"

// Autotile patterns whose two top quarters show a top edge.
bool IsTopEdgePattern(int32_t pattern);

class TWukgMap : public TCatalogBaseItem {
 public:
  explicit TWukgMap(TGameState& state);
  ~TWukgMap() override;

  int32_t ScrollX;
  int32_t ScrollY;
  int32_t EncounterStepsOverride;
  int32_t ChipSetOverride;
  TWukgEvent Events;
  std::array<uint8_t, 144> LowerSubstitution;
  std::array<uint8_t, 144> UpperSubstitution;
  std::string PanoramaOverrideName;
  uint8_t OverrideScrollsH;
  uint8_t OverrideScrollsV;
  uint8_t OverrideAutoH;
  int32_t OverrideSpeedH;
  uint8_t OverrideAutoV;
  int32_t OverrideSpeedV;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Every field to its default; the live events are dropped.
  void Clear() override;
  // The record over the live map that the party's load set up (its events
  // stay unless the saved ones apply), then the panorama settings are
  // applied again and a tile-set override is bound again.
  void LoadFromStream(TStream& Stream) override;

  // Sets the party's map up: loads (and generates) it, centres the view on
  // the party, sets the panorama up, binds the tile set and makes the live
  // events. The party on map 0 raises "指定了无效的地图。".
  void SetupMap(bool reset);

  void SetScrollX(int32_t v);
  void SetScrollY(int32_t v);
  // Each tells the panorama, the pictures and the weather when the view
  // moved; true when it moved.
  bool ScrollDown(int32_t d);
  bool ScrollUp(int32_t d);
  bool ScrollLeft(int32_t d);
  bool ScrollRight(int32_t d);

  int32_t EncounterSteps() const;
  void SetEncounterSteps(int32_t n) { EncounterStepsOverride = n; }

  // The panorama settings: the override's while an override name is set,
  // else the map's.
  bool PanoramaUsed() const;
  std::string PanoramaName() const;
  bool PanoramaScrollsH() const;
  bool PanoramaScrollsV() const;
  bool PanoramaAutoH() const;
  int32_t PanoramaSpeedH() const;
  bool PanoramaAutoV() const;
  int32_t PanoramaSpeedV() const;
  // The override's on/off settings are bytes, kept as given (non-zero is on).
  void SetPanoramaScrollsH(uint8_t v) { OverrideScrollsH = v; }
  void SetPanoramaScrollsV(uint8_t v) { OverrideScrollsV = v; }
  void SetPanoramaAutoH(uint8_t v) { OverrideAutoH = v; }
  void SetPanoramaSpeedH(int32_t v) { OverrideSpeedH = v; }
  void SetPanoramaAutoV(uint8_t v) { OverrideAutoV = v; }
  void SetPanoramaSpeedV(int32_t v) { OverrideSpeedV = v; }
  // Stores the override name, sets the panorama up with the settings and
  // reloads its picture when the name is another than before.
  void SetPanorama(const std::string& name);

  int32_t ChipSetId() const;
  // Binds the record (a missing id raises "指定了无效的元件。" and changes
  // nothing), stores the override and gives it to the tile-set graphic.
  void SetChipSet(int32_t id);
  // The bound tile-set record; null before a map was set up.
  const TWukChipSetItem* ChipSet() const { return chipSet_; }
  // Passability bytes of a tile in the bound tile set; 0 without one.
  int32_t LowerPassability(int32_t tile) const;
  int32_t UpperPassability(int32_t tile) const;

  TWukChipSetGraphic& ChipSetGraphic() const;
  TWukCharSetGraphic& CharSetGraphic() const;
  int32_t Width() const;
  int32_t Height() const;
  // A map without cells on an axis never loops on it.
  bool LoopsHorizontally() const;
  bool LoopsVertically() const;

  // The layers' tiles after substitution; -1 outside the map.
  int32_t LowerTile(int32_t x, int32_t y) const;
  int32_t UpperTile(int32_t x, int32_t y) const;
  // Layer 0 lower, 1 upper: every entry now showing `from` shows `to`.
  void ReplaceTile(int32_t layer, int32_t from, int32_t to);

  bool IsValidCell(int32_t x, int32_t y) const;
  int32_t RoundX(int32_t x) const;
  int32_t RoundY(int32_t y) const;
  // The last live event in list order on the cell; 0 when none.
  int32_t EventIdAt(int32_t x, int32_t y) const;
  // 10000 + sprite index of the last live event in list order that stands on
  // the cell, is drawn as a tile below characters, has no walk-through and
  // is not `excluded`; 0 when none.
  int32_t TileEventAt(int32_t x, int32_t y, int32_t excluded) const;
  // Whether a move may leave (or enter) the cell in passability direction
  // bit d (0-3, or 4 for none), the event `excluded` not counted.
  bool IsPassable(int32_t x, int32_t y, int32_t d, int32_t excluded) const;

  // The live events in list order, the party, then the boat, the ship and the
  // airship while each is on the party's map.
  int32_t CharacterCount() const;
  TWukgCharacter* CharacterAt(int32_t i) const;

  uint32_t Generation() const { return generation_; }
  // Takes events that were dropped from the list; they go when no character
  // update is under way.
  void RetireEvents(std::vector<std::unique_ptr<TCatalogItem>> events);

  // Held by every character update: events dropped meanwhile live on until
  // the outermost one ends.
  class TBusy {
   public:
    explicit TBusy(TWukgMap& map) : map_(map) { ++map_.busy_; }
    ~TBusy();
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

   private:
    TWukgMap& map_;
  };

 private:
  void DropEvents();
  void ApplyPanoramaSettings(const std::string& name);
  void BindChipSet(int32_t id);

  TGameState& state_;
  const TWukChipSetItem* chipSet_ = nullptr;
  uint32_t generation_ = 0;
  int32_t busy_ = 0;
  bool loading_ = false;
  std::vector<std::unique_ptr<TCatalogItem>> retired_;
};
