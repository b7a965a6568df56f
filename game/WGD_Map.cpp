/*
 * Holds the running state of the current map: scroll position, panorama, tile set, tile
 * substitutions and live events. SetupMap builds it anew from the map file, and LoadFromStream
 * then lays a saved record over it. Each override field has a value meaning "not set" (-1, 0 or an
 * empty name) that sends the getters back to the map file or map tree. Passability queries run
 * through LowerTile and UpperTile, so they see substituted tiles, and then through the flags of
 * the bound chipSet_. Events taken out of the list stay alive in retired_ until no TBusy guard is
 * left.
 */
#include "game/WGD_Map.h"

#include "data/DataBaseObj.h"
#include "data/GR_CharSet.h"
#include "data/GR_ChipSet.h"
#include "data/WD_ChipSet.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "game/GameState.h"
#include "game/ScreenLink.h"
#include "game/WGD_Panorama.h"
#include "game/WGD_Party.h"
#include "game/WGD_Ship.h"
#include "media/DelphiMath.h"
#include "media/GameErrors.h"
#include "media/ScopedFlag.h"

const char* const kInvalidChipSetText = "指定了无效的元件。";

namespace {

// Scroll values count 16 units to a pixel and 256 to a cell, so the screen spans 20 by 15 cells.
constexpr int32_t kScreenScrollWidth = 5120;   // 320 pixels
constexpr int32_t kScreenScrollHeight = 3840;  // 240 pixels

// The % operator keeps the sign of v, so a negative remainder is lifted by m: -256 over 5120 gives
// 4864. m must be above 0.
int32_t FloorMod(int64_t v, int64_t m) {
  int64_t r = v % m;
  if (r < 0) r += m;
  return static_cast<int32_t>(r);
}

// Clamp (v, 0, hi) with the lower bound tested first: on a map smaller than
// the screen (hi below 0) a scroll below 0 gives 0, any other gives hi.
int32_t ClampScroll(int64_t v, int64_t hi) { return static_cast<int32_t>(v < 0 ? 0 : (v > hi ? hi : v)); }

}  // namespace

// Takes a lower tile's id modulo 50. IsPassable asks only when the tile's flags contain 0x20; a
// tile 4033 gives 33 and counts as an edge.
bool IsTopEdgePattern(int32_t pattern) {
  switch (pattern) {
    case 20:
    case 21:
    case 22:
    case 23:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 42:
    case 43:
    case 45:
    case 46:
      return true;
    default:
      return false;
  }
}

TWukgMap::TWukgMap(TGameState& state) : Events(state), state_(state) { TWukgMap::Clear(); }

TWukgMap::~TWukgMap() = default;

// Guards may nest, and only the last one to end frees the retired events. Until then, a pointer to
// an event taken before the list was emptied stays valid.
TWukgMap::TBusy::~TBusy() {
  if (--map_.busy_ == 0) map_.retired_.clear();
}

// generation_ goes up on each call, even when no events are passed. Without a guard alive the
// events are destroyed here; otherwise the last TBusy does it.
void TWukgMap::RetireEvents(std::vector<std::unique_ptr<TCatalogItem>> events) {
  ++generation_;
  for (auto& e : events) retired_.push_back(std::move(e));
  if (busy_ == 0) retired_.clear();
}

// The list is emptied before anything is destroyed, so Events never holds an event that is being
// freed.
void TWukgMap::DropEvents() {
  std::vector<std::unique_ptr<TCatalogItem>> old;
  Events.Retire(old);
  RetireEvents(std::move(old));
}

// ---- record ----

void TWukgMap::Clear() {
  ScrollX = 0;
  ScrollY = 0;
  // -1 stands for "no override" because 0 is a value an override may have; EncounterSteps tests
  // for exactly -1.
  EncounterStepsOverride = -1;
  ChipSetOverride = 0;
  // The record reader clears before it reads: while a save is read the
  // events of the map's set-up stay, for the saved ones may not apply.
  if (!loading_) DropEvents();
  // Each chip starts as its own substitute, so LowerTile and UpperTile return the map's ids
  // unchanged.
  for (int32_t k = 0; k < 144; ++k) {
    LowerSubstitution[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
    UpperSubstitution[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
  }
  // The empty name alone switches the panorama override off; the six settings below are read only
  // while a name is set.
  PanoramaOverrideName.clear();
  OverrideScrollsH = 0;
  OverrideScrollsV = 0;
  OverrideAutoH = 0;
  OverrideSpeedH = 0;
  OverrideAutoV = 0;
  OverrideSpeedV = 0;
}

// The numbers are the chunk ids in saved games, so a changed or reused one misreads existing
// saves. The defaults match what Clear sets and have to be changed together with it.
void TWukgMap::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 1:
      DefineInteger(Desc, ScrollX, 0);
      break;
    case 2:
      DefineInteger(Desc, ScrollY, 0);
      break;
    case 3:
      DefineInteger(Desc, EncounterStepsOverride, -1);
      break;
    case 5:
      DefineInteger(Desc, ChipSetOverride, 0);
      break;
    case 11:
      DefineList(Desc, Events);
      break;
    case 21:
      DefineFixed(Desc, LowerSubstitution);
      break;
    case 22:
      DefineFixed(Desc, UpperSubstitution);
      break;
    case 32:
      DefineString(Desc, PanoramaOverrideName, true);
      break;
    case 33:
      DefineBoolean(Desc, OverrideScrollsH, 0);
      break;
    case 34:
      DefineBoolean(Desc, OverrideScrollsV, 0);
      break;
    case 35:
      DefineBoolean(Desc, OverrideAutoH, 0);
      break;
    case 36:
      DefineInteger(Desc, OverrideSpeedH, 0);
      break;
    case 37:
      DefineBoolean(Desc, OverrideAutoV, 0);
      break;
    case 38:
      DefineInteger(Desc, OverrideSpeedV, 0);
      break;
  }
}

void TWukgMap::LoadFromStream(TStream& Stream) {
  {
    // The flag covers only the base reader, whose Clear must keep the events. It falls again at
    // the end of the block, also when reading raises.
    const ScopedFlag loading(loading_);
    TCatalogBaseItem::LoadFromStream(Stream);
  }
  ApplyPanoramaSettings(PanoramaName());
  // The tile set an event command chose before the save applies again while
  // the database still has it; otherwise the map keeps its own.
  if (ChipSetOverride != 0) {
    // Reading the record restored only the number, so SetChipSet is needed to point chipSet_ and
    // the map's graphic at that tile set.
    if (DbChipSet && DbChipSet->Find(ChipSetOverride)) SetChipSet(ChipSetOverride);
    else ChipSetOverride = 0;
  }
}

// ---- set-up ----

void TWukgMap::SetupMap(bool reset) {
  // Whatever comes, the events of the old map go first: the map file they
  // are bound to is about to be read anew.
  DropEvents();
  // Without reset the overrides and substitutions survive the set-up, while the scroll position is
  // worked out again below in either case.
  if (reset) Clear();
  TWukgParty& party = *state_.Party;
  if (party.MapId == 0 || state_.MapFile == nullptr) throw EGameError(kInvalidMapText);
  TWukMap& file = *state_.MapFile;
  // The file is read before the scroll is set, because the setters take the map's size and looping
  // from it.
  file.LoadMap(party.MapId);
  if (file.GenerateOnEntry) file.GenerateDungeon(state_.MapTree, party.X, party.Y);
  file.CharSetGraphic().Transparent = true;
  file.ChipSetGraphic().SetTransparent(true);

  party.RefreshGraphic();
  // Puts the party 9 cells from the left and 7 from the top of the screen (9 * 256 = 2304, 7 * 256
  // = 1792). At X 30 the scroll would be 7680 - 2304 = 5376, but a map 40 cells wide that does not
  // loop holds it at 10240 - 5120 = 5120.
  party.CameraOffsetX = 2304;
  party.CameraOffsetY = 1792;
  SetScrollX(delphi::Wrap32(static_cast<int64_t>(party.X) * 256 - 2304));
  SetScrollY(delphi::Wrap32(static_cast<int64_t>(party.Y) * 256 - 1792));

  if (state_.Panorama) {
    TWukgPanorama& panorama = *state_.Panorama;
    ApplyPanoramaSettings(PanoramaName());
    panorama.LoadPicture();
    // Takes the scroll after wrapping or clamping, not the raw value computed from the party's
    // cell.
    panorama.SetPositionX(ScrollX);
    panorama.SetPositionY(ScrollY);
    panorama.UpdateParallax();
  }

  BindChipSet(ChipSetId());
  if (ChipSetOverride != 0) file.ChipSetGraphic().SetChipSet(chipSet_);

  // Append adds after the last event and expects ascending ids, so the list must be empty here.
  // The events come last because each one binds to the loaded file and chooses its page as it is
  // constructed.
  DropEvents();
  for (const TWukEventItem* e : file.Events) Events.Append(std::make_unique<TWukgEventItem>(state_, e->ID));
}

// Only the name comes from the caller; the other settings come from getters that look at
// PanoramaOverrideName. That field must therefore be up to date before the call, as in
// SetPanorama.
void TWukgMap::ApplyPanoramaSettings(const std::string& name) {
  if (!state_.Panorama) return;
  state_.Panorama->Setup(name, PanoramaUsed(), PanoramaScrollsH(), PanoramaScrollsV(), PanoramaAutoH(),
                         PanoramaAutoV(), LoopsHorizontally(), LoopsVertically(), false, true,
                         PanoramaSpeedH(), PanoramaSpeedV(), Width(), Height());
}

// ---- scrolling ----

void TWukgMap::SetScrollX(int32_t v) {
  const int64_t span = static_cast<int64_t>(Width()) * 256;
  // A looping map wraps, so on 20 cells (span 5120) -256 becomes 4864; any other map stops at its
  // edges. Looping implies a width above 0, so FloorMod never divides by 0.
  if (LoopsHorizontally()) ScrollX = FloorMod(static_cast<int64_t>(v) + span, span);
  else ScrollX = ClampScroll(v, span - kScreenScrollWidth);
}

void TWukgMap::SetScrollY(int32_t v) {
  const int64_t span = static_cast<int64_t>(Height()) * 256;
  if (LoopsVertically()) ScrollY = FloorMod(static_cast<int64_t>(v) + span, span);
  else ScrollY = ClampScroll(v, span - kScreenScrollHeight);
}

// The four scroll methods share one pattern: move through the setter, then compare. An unchanged
// position, as at the edge of a map that does not loop, returns false and leaves the panorama and
// ScreenLink untold.
bool TWukgMap::ScrollDown(int32_t d) {
  const int32_t before = ScrollY;
  SetScrollY(delphi::AddW(ScrollY, d));
  if (ScrollY == before) return false;
  if (state_.Panorama) state_.Panorama->MapScrolledDown(d);
  if (state_.ScreenLink) state_.ScreenLink->MapScrolled(0, d);
  return true;
}

bool TWukgMap::ScrollUp(int32_t d) {
  const int32_t before = ScrollY;
  SetScrollY(delphi::SubW(ScrollY, d));
  if (ScrollY == before) return false;
  if (state_.Panorama) state_.Panorama->MapScrolledUp(d);
  // ScreenLink takes signed distances, down and right positive, so scrolling up passes -d, while
  // the panorama has a method for each direction.
  if (state_.ScreenLink) state_.ScreenLink->MapScrolled(0, delphi::SubW(0, d));
  return true;
}

bool TWukgMap::ScrollLeft(int32_t d) {
  const int32_t before = ScrollX;
  SetScrollX(delphi::SubW(ScrollX, d));
  if (ScrollX == before) return false;
  if (state_.Panorama) state_.Panorama->MapScrolledLeft(d);
  if (state_.ScreenLink) state_.ScreenLink->MapScrolled(delphi::SubW(0, d), 0);
  return true;
}

bool TWukgMap::ScrollRight(int32_t d) {
  const int32_t before = ScrollX;
  SetScrollX(delphi::AddW(ScrollX, d));
  if (ScrollX == before) return false;
  if (state_.Panorama) state_.Panorama->MapScrolledRight(d);
  if (state_.ScreenLink) state_.ScreenLink->MapScrolled(d, 0);
  return true;
}

int32_t TWukgMap::EncounterSteps() const {
  if (EncounterStepsOverride != -1) return EncounterStepsOverride;
  return state_.MapTree->ItemById(state_.Party->MapId).EncounterSteps;
}

// ---- panorama settings ----

bool TWukgMap::PanoramaUsed() const {
  // An override name turns the panorama on even for a map whose file has none.
  return !PanoramaOverrideName.empty() || (state_.MapFile && state_.MapFile->PanoramaUsed);
}

std::string TWukgMap::PanoramaName() const {
  if (!PanoramaOverrideName.empty()) return PanoramaOverrideName;
  return state_.MapFile ? state_.MapFile->PanoramaName : std::string();
}

bool TWukgMap::PanoramaScrollsH() const {
  // The name decides, not the flag: with an override set, a false flag here wins over a true one
  // in the map file. The getters below follow the same rule.
  if (!PanoramaOverrideName.empty()) return OverrideScrollsH;
  return state_.MapFile && state_.MapFile->PanoramaFollowsH;
}

bool TWukgMap::PanoramaScrollsV() const {
  if (!PanoramaOverrideName.empty()) return OverrideScrollsV;
  return state_.MapFile && state_.MapFile->PanoramaFollowsV;
}

bool TWukgMap::PanoramaAutoH() const {
  if (!PanoramaOverrideName.empty()) return OverrideAutoH;
  return state_.MapFile && state_.MapFile->PanoramaAutoH;
}

int32_t TWukgMap::PanoramaSpeedH() const {
  if (!PanoramaOverrideName.empty()) return OverrideSpeedH;
  return state_.MapFile ? state_.MapFile->PanoramaSpeedH : 0;
}

bool TWukgMap::PanoramaAutoV() const {
  if (!PanoramaOverrideName.empty()) return OverrideAutoV;
  return state_.MapFile && state_.MapFile->PanoramaAutoV;
}

int32_t TWukgMap::PanoramaSpeedV() const {
  if (!PanoramaOverrideName.empty()) return OverrideSpeedV;
  return state_.MapFile ? state_.MapFile->PanoramaSpeedV : 0;
}

void TWukgMap::SetPanorama(const std::string& name) {
  // Compared before the name is stored. The settings are applied even for the same name, since the
  // override fields may have changed, but the picture is loaded only for a new one.
  const bool changed = name != PanoramaOverrideName;
  PanoramaOverrideName = name;
  ApplyPanoramaSettings(name);
  if (changed && state_.Panorama) state_.Panorama->LoadPicture();
}

// ---- tile set ----

int32_t TWukgMap::ChipSetId() const {
  if (ChipSetOverride != 0) return ChipSetOverride;
  return state_.MapFile ? state_.MapFile->ChipSetId : 0;
}

// chipSet_ points at the database's own item and does not own it. A raise leaves the earlier
// binding in place.
void TWukgMap::BindChipSet(int32_t id) {
  if (DbChipSet == nullptr) throw EGameError(kInvalidChipSetText);
  chipSet_ = &DbChipSet->ItemById(id);
}

void TWukgMap::SetChipSet(int32_t id) {
  // Looked up before it is stored: a tile set the database lacks leaves the
  // map's as it was, so a save made afterwards still loads.
  BindChipSet(id);
  ChipSetOverride = id;
  if (state_.MapFile) ChipSetGraphic().SetChipSet(chipSet_);
}

// Without a bound tile set the flags are 0, which IsPassable takes as blocked.
int32_t TWukgMap::LowerPassability(int32_t tile) const {
  return chipSet_ ? chipSet_->LowerPassabilityOfTile(tile) : 0;
}

int32_t TWukgMap::UpperPassability(int32_t tile) const {
  return chipSet_ ? chipSet_->UpperPassabilityOfTile(tile) : 0;
}

// Needs a loaded map file; SetChipSet tests for one before calling this.
TWukChipSetGraphic& TWukgMap::ChipSetGraphic() const { return state_.MapFile->ChipSetGraphic(); }

TWukCharSetGraphic& TWukgMap::CharSetGraphic() const { return state_.MapFile->CharSetGraphic(); }

// ---- geometry ----

int32_t TWukgMap::Width() const { return state_.MapFile ? state_.MapFile->Width : 0; }

int32_t TWukgMap::Height() const { return state_.MapFile ? state_.MapFile->Height : 0; }

bool TWukgMap::LoopsHorizontally() const {
  // The size test keeps a modulus of 0 away from FloorMod in the scroll setters and in RoundX and
  // RoundY.
  return state_.MapFile && state_.MapFile->LoopsHorizontally() && state_.MapFile->Width > 0;
}

bool TWukgMap::LoopsVertically() const {
  return state_.MapFile && state_.MapFile->LoopsVertically() && state_.MapFile->Height > 0;
}

// On a looping axis any coordinate is valid, even a negative one; RoundX and RoundY bring it into
// range. Without a map file both sizes are 0 and no cell is valid.
bool TWukgMap::IsValidCell(int32_t x, int32_t y) const {
  return (LoopsHorizontally() || (x >= 0 && x < Width())) && (LoopsVertically() || (y >= 0 && y < Height()));
}

int32_t TWukgMap::RoundX(int32_t x) const { return LoopsHorizontally() ? FloorMod(x, Width()) : x; }

int32_t TWukgMap::RoundY(int32_t y) const { return LoopsVertically() ? FloorMod(y, Height()) : y; }

int32_t TWukgMap::LowerTile(int32_t x, int32_t y) const {
  if (!state_.MapFile) return -1;
  const int32_t id = state_.MapFile->LowerLayer().GetTile(x, y);
  if (id < 5000) return id;
  // Ids from 5000 on are chips that go through the table: with entry 7 set to 12, tile 5007 reads
  // as 5012. Lower ids and those from 5144 on pass unchanged.
  const int32_t k = id - 5000;
  return k < 144 ? 5000 + LowerSubstitution[static_cast<size_t>(k)] : id;
}

int32_t TWukgMap::UpperTile(int32_t x, int32_t y) const {
  if (!state_.MapFile) return -1;
  const int32_t id = state_.MapFile->UpperLayer().GetTile(x, y);
  if (id < 10000) return id;
  const int32_t k = id - 10000;
  return k < 144 ? 10000 + UpperSubstitution[static_cast<size_t>(k)] : id;
}

void TWukgMap::ReplaceTile(int32_t layer, int32_t from, int32_t to) {
  // Only chips of the tables: anything else would show tiles past them.
  if ((layer != 0 && layer != 1) || from < 0 || from > 143 || to < 0 || to > 143) return;
  std::array<uint8_t, 144>& table = layer == 0 ? LowerSubstitution : UpperSubstitution;
  // Matches what an entry shows now, not its index, so replacements chain: after 5 to 9 and then 9
  // to 3, chips 5 and 9 both show 3. A later 3 to 5 turns chips 3, 5 and 9 all into 5.
  for (uint8_t& entry : table)
    if (entry == from) entry = static_cast<uint8_t>(to);
}

// ---- events on cells ----

int32_t TWukgMap::EventIdAt(int32_t x, int32_t y) const {
  // Walks from the end, so among events sharing a cell the one with the highest id wins. Events
  // without an active page count too.
  for (int32_t i = Events.Count() - 1; i >= 0; --i) {
    const TWukgEventItem* e = Events.Item(i);
    if (e->X == x && e->Y == y) return e->ID;
  }
  return 0;
}

// Finds an event drawn as a tile, with no sprite file. The result uses the upper layer's numbering
// (10000 + index), so UpperPassability can take it directly. The event with the id excluded is
// passed over, so a moving event need not block itself.
int32_t TWukgMap::TileEventAt(int32_t x, int32_t y, int32_t excluded) const {
  for (int32_t i = Events.Count() - 1; i >= 0; --i) {
    const TWukgEventItem* e = Events.Item(i);
    if (e->X == x && e->Y == y && e->SpriteFile.empty() && e->Layer == 0 && !e->EffectiveWalkThrough &&
        e->ID != excluded)
      return 10000 + e->SpriteIndex;
  }
  return 0;
}

bool TWukgMap::IsPassable(int32_t x, int32_t y, int32_t d, int32_t excluded) const {
  // Outside the map nothing passes (the tile tables would answer for chip 0).
  if (d < 0 || d > 4 || !IsValidCell(x, y)) return false;
  const int32_t lower = LowerTile(x, y);
  int32_t upper = UpperTile(x, y);
  // A tile event below characters acts as the upper tile of its cell.
  const int32_t tileEvent = TileEventAt(x, y, excluded);
  // A tile event flagged 0x10 does not replace the upper tile; the map's own tile still counts.
  if (tileEvent > 0 && (UpperPassability(tileEvent) & 0x10) == 0) upper = tileEvent;
  const int32_t g = LowerPassability(lower);
  const int32_t h = UpperPassability(upper);
  const bool topEdge = (g & 0x20) != 0 && IsTopEdgePattern(delphi::ModT(lower, 50));
  // Directions 0 to 3 test one bit each, and 4 asks whether any direction is open. An upper tile
  // without 0x10 decides alone; with it the lower tile must agree. With h 0x1F and g 0x01,
  // direction 0 passes, while direction 1 fails unless topEdge holds.
  if (d == 4) {
    if ((h & 0x0F) == 0) return false;
    if ((h & 0x10) == 0) return true;
    return (g & 0x0F) != 0 || topEdge;
  }
  const int32_t bit = 1 << d;
  if ((h & bit) == 0) return false;
  if ((h & 0x10) == 0) return true;
  return (g & bit) != 0 || topEdge;
}

// ---- characters ----

int32_t TWukgMap::CharacterCount() const {
  // Must count exactly what CharacterAt hands out: events, then the party, then the ships on the
  // party's map. Without a party only the events count.
  int32_t n = Events.Count();
  const TWukgParty* party = state_.Party.get();
  if (!party) return n;
  n += 1;
  for (const TWukgShip* ship : {state_.Boat.get(), state_.Ship.get(), state_.Airship.get()})
    if (ship && ship->MapId == party->MapId) ++n;
  return n;
}

TWukgCharacter* TWukgMap::CharacterAt(int32_t i) const {
  if (i < 0) return nullptr;
  if (i < Events.Count()) return Events.Item(i);
  i -= Events.Count();
  TWukgParty* party = state_.Party.get();
  if (!party) return nullptr;
  if (i == 0) return party;
  --i;
  // Ships on other maps take no index. With 3 events, the boat elsewhere and the ship here, 3 is
  // the party and 4 the ship; once the boat arrives, 4 is the boat, so an index should not be
  // kept.
  for (TWukgShip* ship : {state_.Boat.get(), state_.Ship.get(), state_.Airship.get()}) {
    if (!ship || ship->MapId != party->MapId) continue;
    if (i == 0) return ship;
    --i;
  }
  return nullptr;
}
