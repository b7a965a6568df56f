/*
 * Keeps the game-wide state of a running game: switches, variables, message and face settings,
 * music, sounds, transitions and the window skin. Many settings are overrides on top of the
 * database: a getter returns the override if one is set and the database's value otherwise, and a
 * setter given the database's own value removes the override. An empty name marks a missing
 * override for music, sounds and the system graphic, and a reserved number does so for
 * transitions. The record fields are only data, so Clear and LoadFromStream end by rebuilding the
 * skin and the face from them. state_.Audio must exist before construction, because Clear already
 * locks sounds through it.
 */
#include "game/WGD_System.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "game/GameAudio.h"
#include "game/GameState.h"
#include "media/DelphiMath.h"
#include "media/NimbalDraw.h"

namespace {

// Lowest limit for switch and variable ids, used even when the database names fewer.
constexpr int32_t kMinTableCap = 100000;
// Marks a transition without an override. Zero can't serve for this, because it is stored as a
// choice of its own.
constexpr uint8_t kDatabaseTransition = 255;

// The name decides for the whole record: an override with a volume but no name is ignored, and the
// database's volume counts too.
template <class T>
const T& Effective(const T& override, const T& database) {
  return override.Name.empty() ? database : override;
}

template <class T>
void StoreOverride(T& override, const T& database, const T& value) {
  // A value equal to the database's is not copied, so the slot goes on following the database. The
  // name is emptied separately because Effective tests exactly that, whatever Clear leaves in it.
  if (value.Equals(database)) {
    override.Clear();
    override.Name.clear();
  } else {
    override.Assign(const_cast<T&>(value));
  }
}

// With database value 3, an override of 255 gives 3 and an override of 0 gives 0.
uint8_t EffectiveTransition(uint8_t override, uint8_t database) {
  return override == kDatabaseTransition ? database : override;
}

void StoreTransition(uint8_t& override, uint8_t database, uint8_t value) {
  override = value == database ? kDatabaseTransition : value;
}

// A table of 250 names or no table at all gives 100000; one of 150000 names gives 150000.
int32_t TableCap(const TCatalog* names) {
  return names && names->Count() > kMinTableCap ? names->Count() : kMinTableCap;
}

}  // namespace

// The pointer is tested on each call, so a database loaded later is used from then on. The
// defaults are static, which keeps the returned reference valid.
const TWukSystem& DbSystemOrDefaults() {
  static const TWukSystem defaults;
  return DbSystem ? *DbSystem : defaults;
}

TWukgSystem::TWukgSystem(TGameState& State) : state_(State) {
  FaceSheet.SetSize(48, 48);
  FaceSheet.Transparent = true;
  if (state_.Draw) Skin.SetScreen(&state_.Draw->ScreenBoard());
  // Comes last because it loads into the skin and the face sheet prepared above.
  Clear();
}

// ---------------------------------------------------------------------------
// Record

void TWukgSystem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  // The order of these four tables is part of the save format: entry n belongs to the first chunk
  // of its range plus n, so CurrentMusic, at index 4, is chunk 75. Moving an entry would load
  // saved data into another member.
  static TWukMusic TWukgSystem::*const kMusic[12] = {
      &TWukgSystem::TitleMusicOverride,   &TWukgSystem::BattleMusicOverride,
      &TWukgSystem::VictoryMusicOverride, &TWukgSystem::InnMusicOverride,
      &TWukgSystem::CurrentMusic,         &TWukgSystem::VehicleReturnMusic,
      &TWukgSystem::BattleReturnMusic,    &TWukgSystem::MemorisedMusic,
      &TWukgSystem::BoatMusicOverride,    &TWukgSystem::ShipMusicOverride,
      &TWukgSystem::AirshipMusicOverride, &TWukgSystem::GameOverMusicOverride,
  };
  static TWukSound TWukgSystem::*const kSound[12] = {
      &TWukgSystem::CursorSoundOverride,      &TWukgSystem::DecisionSoundOverride,
      &TWukgSystem::CancelSoundOverride,      &TWukgSystem::BuzzerSoundOverride,
      &TWukgSystem::BattleStartSoundOverride, &TWukgSystem::EscapeSoundOverride,
      &TWukgSystem::NoAnimationSoundOverride, &TWukgSystem::EnemyDamageSoundOverride,
      &TWukgSystem::ActorDamageSoundOverride, &TWukgSystem::EvasionSoundOverride,
      &TWukgSystem::EnemyDeathSoundOverride,  &TWukgSystem::ItemUseSoundOverride,
  };
  static uint8_t TWukgSystem::*const kTransition[6] = {
      &TWukgSystem::TeleportEraseOverride,    &TWukgSystem::TeleportShowOverride,
      &TWukgSystem::BattleStartEraseOverride, &TWukgSystem::BattleStartShowOverride,
      &TWukgSystem::BattleEndEraseOverride,   &TWukgSystem::BattleEndShowOverride,
  };
  static uint8_t TWukgSystem::*const kPermission[4] = {
      &TWukgSystem::TeleportAllowed,
      &TWukgSystem::EscapeAllowed,
      &TWukgSystem::SaveAllowed,
      &TWukgSystem::MenuAllowed,
  };
  // Each range has to be as long as its table, since the ID is turned straight into an index. IDs
  // outside the ranges go on to the switch below, and those unknown there leave Desc untouched.
  if (ID >= 71 && ID <= 82) return DefineRecord(Desc, this->*kMusic[ID - 71]);
  if (ID >= 91 && ID <= 102) return DefineRecord(Desc, this->*kSound[ID - 91]);
  if (ID >= 111 && ID <= 116) return DefineFixed(Desc, this->*kTransition[ID - 111]);
  if (ID >= 121 && ID <= 124) return DefineBoolean(Desc, this->*kPermission[ID - 121], 1);
  switch (ID) {
    case 1:
      DefineFixed(Desc, SceneIndex);
      break;
    case 11:
      DefineInteger(Desc, FrameCounter, 0);
      break;
    case 21:
      DefineString(Desc, SystemGraphicOverride, true);
      break;
    case 22:
      DefineInteger(Desc, WindowBackOverride, 0);
      break;
    case 23:
      DefineInteger(Desc, FontKindOverride, 0);
      break;
    case 31:
      DefineInteger(Desc, SwitchCount, 0);
      break;
    case 32:
      // One byte for each switch; the block's length comes from the count in chunk 31.
      DefineBlock(Desc, Switches, SwitchCount);
      break;
    case 33:
      DefineInteger(Desc, VariableCount, 0);
      break;
    case 34:
      // Four bytes for each variable. The product is made in 64 bits and capped, so a count of
      // 600000000 gives 2147483647 instead of overflowing.
      DefineBlock(Desc, Variables,
                  static_cast<int32_t>(std::min<int64_t>(int64_t{VariableCount} * 4, INT32_MAX)));
      break;
    case 41:
      DefineInteger(Desc, MessageTransparent, 0);
      break;
    case 42:
      // The defaults given in this method are the values Clear sets; change both together.
      DefineInteger(Desc, MessagePosition, 2);
      break;
    case 43:
      DefineBoolean(Desc, MessageAutoAvoid, 1);
      break;
    case 44:
      DefineBoolean(Desc, KeepEventsMoving, 0);
      break;
    case 51:
      DefineString(Desc, FaceName, true);
      break;
    case 52:
      DefineInteger(Desc, FaceIndex, 0);
      break;
    case 53:
      DefineInteger(Desc, FaceRight, 0);
      break;
    case 54:
      DefineBoolean(Desc, FaceMirrored, 0);
      break;
    case 55:
      DefineBoolean(Desc, EventMessage, 0);
      break;
    case 61:
      DefineBoolean(Desc, MusicStopped, 0);
      break;
    case 125:
      DefineString(Desc, MapBattleBackground, true);
      break;
    case 131:
      DefineInteger(Desc, SaveCount, 0);
      break;
    case 132:
      DefineInteger(Desc, LastSaveSlot, 1);
      break;
    case 140:
      DefineBoolean(Desc, BattleWaitMode, 0);
      break;
  }
}

void TWukgSystem::Clear() {
  SceneIndex = 0;
  FrameCounter = 0;
  SystemGraphicOverride.clear();
  WindowBackOverride = 0;
  FontKindOverride = 0;
  SwitchCount = 0;
  // A new vector is assigned instead of calling clear(), which gives up the old storage as well.
  Switches = std::vector<uint8_t>();
  VariableCount = 0;
  Variables = std::vector<uint8_t>();
  MessageTransparent = 0;
  MessagePosition = 2;
  MessageAutoAvoid = 1;
  KeepEventsMoving = 0;
  FaceName.clear();
  FaceIndex = 0;
  FaceRight = 0;
  FaceMirrored = 0;
  EventMessage = 0;
  MusicStopped = 0;
  // These four are real music records rather than overrides, so their names stay as Clear leaves
  // them. The overrides below need an empty name to fall back to the database.
  for (TWukMusic* m : {&CurrentMusic, &VehicleReturnMusic, &BattleReturnMusic, &MemorisedMusic}) m->Clear();
  for (TWukMusic* m :
       {&TitleMusicOverride, &BattleMusicOverride, &VictoryMusicOverride, &InnMusicOverride,
        &BoatMusicOverride, &ShipMusicOverride, &AirshipMusicOverride, &GameOverMusicOverride}) {
    m->Clear();
    m->Name.clear();
  }
  for (TWukSound* s :
       {&CursorSoundOverride, &DecisionSoundOverride, &CancelSoundOverride, &BuzzerSoundOverride,
        &BattleStartSoundOverride, &EscapeSoundOverride, &NoAnimationSoundOverride, &EnemyDamageSoundOverride,
        &ActorDamageSoundOverride, &EvasionSoundOverride, &EnemyDeathSoundOverride, &ItemUseSoundOverride}) {
    s->Clear();
    s->Name.clear();
  }
  for (uint8_t* t : {&TeleportEraseOverride, &TeleportShowOverride, &BattleStartEraseOverride,
                     &BattleStartShowOverride, &BattleEndEraseOverride, &BattleEndShowOverride})
    *t = kDatabaseTransition;
  TeleportAllowed = EscapeAllowed = SaveAllowed = MenuAllowed = 1;
  MapBattleBackground.clear();
  SaveCount = 0;
  LastSaveSlot = 1;
  // Has no chunk in DescribeField, so it is not written with the record.
  MapBattleTerrain = 0;
  BattleWaitMode = 0;
  // These three read the overrides through the getters and so must run after all of them are
  // reset.
  ApplySkin();
  PreloadSystemSounds();
  LoadFace();
}

void TWukgSystem::LoadFromStream(TStream& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  // A count is only as good as its block: entries the block lacks are absent.
  SwitchCount = std::clamp<int32_t>(SwitchCount, 0, static_cast<int32_t>(Switches.size()));
  Switches.resize(static_cast<size_t>(SwitchCount));
  // Only whole variables count: a block of 10 bytes holds 2, and its last 2 bytes are cut off.
  VariableCount = std::clamp<int32_t>(VariableCount, 0, static_cast<int32_t>(Variables.size() / 4));
  Variables.resize(static_cast<size_t>(VariableCount) * 4);
  // Keeps the slot within 1 to 15, whatever the record holds.
  LastSaveSlot = std::clamp<int32_t>(LastSaveSlot, 1, 15);
  // The loaded names have no visible effect until the skin and the face picture are built from
  // them.
  ApplySkin();
  LoadFace();
}

// ---------------------------------------------------------------------------
// Switches and variables

int32_t TWukgSystem::MaxSwitchId() { return TableCap(DbSwitch); }
int32_t TWukgSystem::MaxVariableId() { return TableCap(DbVariable); }

// Ids start at 1. Reading past the end gives 0 and doesn't grow the table; the vector's size is
// tested as well because the count is a separate member.
uint8_t TWukgSystem::Switch(int32_t Id) const {
  if (Id < 1 || Id > SwitchCount || static_cast<size_t>(Id) > Switches.size()) return 0;
  return Switches[static_cast<size_t>(Id) - 1];
}

void TWukgSystem::SetSwitch(int32_t Id, uint8_t Value) {
  if (Id < 1 || Id > MaxSwitchId()) return;
  // Writing grows the table to the id: setting switch 50 when there are 10 also creates 11 to 49
  // as 0. The limit was tested first, so the clamp in SetSwitchCount can't leave the table too
  // short for the write below.
  if (Id > SwitchCount) SetSwitchCount(Id);
  Switches[static_cast<size_t>(Id) - 1] = Value;
}

// A smaller count cuts the table, and the values beyond it are lost.
void TWukgSystem::SetSwitchCount(int32_t N) {
  SwitchCount = std::clamp(N, 0, MaxSwitchId());
  Switches.resize(static_cast<size_t>(SwitchCount), 0);
}

int32_t TWukgSystem::Variable(int32_t Id) const {
  if (Id < 1 || Id > VariableCount || static_cast<size_t>(Id) * 4 > Variables.size()) return 0;
  const uint8_t* p = &Variables[(static_cast<size_t>(Id) - 1) * 4];
  // Variables are kept as the bytes of the saved block, lowest byte first: 44, 1, 0, 0 reads as 44
  // + 256 = 300. The unsigned parts keep the shift by 24 clear of the sign bit.
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

void TWukgSystem::SetVariable(int32_t Id, int32_t Value) {
  if (Id < 1 || Id > MaxVariableId()) return;
  if (Id > VariableCount) SetVariableCount(Id);
  uint8_t* p = &Variables[(static_cast<size_t>(Id) - 1) * 4];
  // Split as unsigned so that negative values keep their bit pattern: -2 is stored as 254, 255,
  // 255, 255 and Variable reads it back as -2.
  const auto v = static_cast<uint32_t>(Value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void TWukgSystem::SetVariableCount(int32_t N) {
  VariableCount = std::clamp(N, 0, MaxVariableId());
  // The count is widened before it is multiplied, so the byte size can't overflow 32 bits.
  Variables.resize(static_cast<size_t>(VariableCount) * 4, 0);
}

// ---------------------------------------------------------------------------
// Skin and face

std::string TWukgSystem::SystemGraphicName() const {
  return SystemGraphicOverride.empty() ? DbSystemOrDefaults().SystemGraphic : SystemGraphicOverride;
}

std::string TWukgSystem::System2GraphicName() const { return DbSystemOrDefaults().System2Graphic; }

int32_t TWukgSystem::WindowTiling() const {
  // The graphic's name decides here and in FontKind too, so with an override present a
  // WindowBackOverride of 0 is a real setting and not a missing one.
  return SystemGraphicOverride.empty() ? DbSystemOrDefaults().WindowTiling : WindowBackOverride;
}

int32_t TWukgSystem::FontKind() const {
  return SystemGraphicOverride.empty() ? DbSystemOrDefaults().FontKind : FontKindOverride;
}

void TWukgSystem::ApplySkin() {
  const TWukSystem& db = DbSystemOrDefaults();
  // The frame's name is passed only when the database turns the frame on; otherwise it is empty.
  Skin.LoadGraphics(SystemGraphicName(), System2GraphicName(), db.UseFrame != 0 ? db.FrameGraphic : "");
  Skin.SetWindowBackMode(WindowTiling());
  Skin.SetFontKind(FontKind());
}

void TWukgSystem::SetSystemGraphic(const std::string& Name, int32_t WindowBack, int32_t Font) {
  const TWukSystem& db = DbSystemOrDefaults();
  // The three values are stored or dropped as a set. If only the font differs, the database's own
  // graphic name is still stored as the override, because without a name FontKind would ignore
  // FontKindOverride.
  if (Name != db.SystemGraphic || WindowBack != db.WindowTiling || Font != db.FontKind) {
    SystemGraphicOverride = Name;
    WindowBackOverride = WindowBack;
    FontKindOverride = Font;
  } else {
    SystemGraphicOverride.clear();
    WindowBackOverride = 0;
    FontKindOverride = 0;
  }
  ApplySkin();
}

void TWukgSystem::LoadFace() {
  if (FaceName.empty()) {
    FaceSheet.Clear();
    return;
  }
  // Faces are 48 pixels square, four to a row: index 6 is column 2, row 1, so it is cut out at 96,
  // 48.
  const TPoint source{delphi::ModT(FaceIndex, 4) * 48, delphi::DivT(FaceIndex, 4) * 48};
  FaceSheet.LoadFromFileAt(FindAssetFile(FaceName, "FaceSet", PictureExtensions), source, true);
  // The loaded picture itself is flipped, so a change of FaceMirrored, like one of FaceName or
  // FaceIndex, needs another LoadFace.
  if (FaceMirrored) FaceSheet.FlipHorizontal();
}

// ---------------------------------------------------------------------------
// Music and sound

std::string TWukgSystem::MusicPath(const std::string& Name) {
  return FindAssetFile(Name, "Music", MusicExtensions);
}

std::string TWukgSystem::SoundPath(const std::string& Name) {
  return FindAssetFile(Name, "Sound", SoundExtensions);
}

// Music that is already playing under the same name goes on without a restart and only takes the
// new volume, tempo and balance. Force, or an earlier stop or fade-out, makes it start again.
void TWukgSystem::PlayMusic(const TWukMusic& Music, bool Force) {
  TGameAudio& audio = *state_.Audio;
  if (Force || MusicStopped || Music.Name != CurrentMusic.Name) {
    if (!Music.IsOff()) {
      audio.PlayMusic(MusicPath(Music.Name).c_str());
      audio.FadeInMusic(Music.FadeIn);
    } else {
      audio.StopMusic();
    }
  }
  audio.SetMusicVolume(Music.Volume);
  audio.SetMusicTempo(Music.Tempo);
  audio.SetMusicBalance(Music.Balance);
  // Skipped when the caller passes CurrentMusic itself, which would be copied onto itself.
  if (&Music != &CurrentMusic) CurrentMusic.Assign(const_cast<TWukMusic&>(Music));
  MusicStopped = 0;
  if (state_.Draw) state_.Draw->ResetTiming();
}

void TWukgSystem::FadeOutMusic(int32_t Milliseconds) {
  if (MusicStopped) return;
  state_.Audio->FadeOutMusic(Milliseconds);
  // CurrentMusic keeps its name after a fade or a stop, so this flag is what lets PlayMusic start
  // the same piece again. It also makes a second fade do nothing.
  MusicStopped = 1;
}

// Unlike the fade, this doesn't test MusicStopped, so it can cut off a fade-out still running.
void TWukgSystem::StopMusic() {
  state_.Audio->StopMusic();
  MusicStopped = 1;
}

void TWukgSystem::PlaySound(const TWukSound& Sound) {
  if (Sound.IsOff()) return;
  state_.Audio->PlaySound(SoundPath(Sound.Name).c_str(), Sound.Volume, Sound.Tempo, Sound.Balance);
}

void TWukgSystem::PreloadSystemSounds() {
  // The order gives the slot numbers in locked_ and must agree with the indexes passed to
  // WUKG_LOCKED_SOUND_SETTER below.
  const TWukSound* sounds[4] = {&CursorSound(), &DecisionSound(), &CancelSound(), &BuzzerSound()};
  TGameAudio& audio = *state_.Audio;
  for (size_t i = 0; i < 4; ++i) {
    // The stored path is unlocked, not the present sound's, because the override may have changed
    // since the lock. An empty path means the slot holds no lock yet.
    if (!locked_[i].empty()) audio.UnlockSound(locked_[i].c_str());
    locked_[i] = SoundPath(sounds[i]->Name);
    audio.LockSound(locked_[i].c_str());
  }
}

void TWukgSystem::SetSystemSound(int Slot, TWukSound& Override, const TWukSound& DbSound,
                                 const TWukSound& Sound) {
  TGameAudio& audio = *state_.Audio;
  // Has to be worked out before StoreOverride, which changes what Effective returns. The
  // remembered path is preferred; the effective sound is the fallback for a slot with none.
  const std::string before =
      locked_[Slot].empty() ? SoundPath(Effective(Override, DbSound).Name) : locked_[Slot];
  audio.UnlockSound(before.c_str());
  StoreOverride(Override, DbSound, Sound);
  locked_[Slot] = SoundPath(Effective(Override, DbSound).Name);
  audio.LockSound(locked_[Slot].c_str());
}

// ---------------------------------------------------------------------------
// Slots with a database fallback

#define WUKG_MUSIC_SLOT(Slot) \
  const TWukMusic& TWukgSystem::Slot() const { return Effective(Slot##Override, DbSystemOrDefaults().Slot); }
// Slot is pasted into the names, so BattleMusic needs a BattleMusicOverride member and a database
// field called BattleMusic. The setter only stores: music already playing doesn't change until
// PlayMusic is called.
#define WUKG_MUSIC_SETTER(Slot)                                      \
  void TWukgSystem::Set##Slot(const TWukMusic& Music) {              \
    StoreOverride(Slot##Override, DbSystemOrDefaults().Slot, Music); \
  }
// Returns a reference to the override or to the database's record, so a later setter call can
// change what it shows.
#define WUKG_SOUND_SLOT(Slot) \
  const TWukSound& TWukgSystem::Slot() const { return Effective(Slot##Override, DbSystemOrDefaults().Slot); }
// For sounds that are not held locked; storing the override is enough.
#define WUKG_SOUND_SETTER(Slot)                                      \
  void TWukgSystem::Set##Slot(const TWukSound& Sound) {              \
    StoreOverride(Slot##Override, DbSystemOrDefaults().Slot, Sound); \
  }
// For the four sounds PreloadSystemSounds keeps locked: a change also moves the lock from the old
// file to the new one. A wrong Index would release another slot's sound.
#define WUKG_LOCKED_SOUND_SETTER(Slot, Index)                                \
  void TWukgSystem::Set##Slot(const TWukSound& Sound) {                      \
    SetSystemSound(Index, Slot##Override, DbSystemOrDefaults().Slot, Sound); \
  }
// The override's name is passed separately because it lacks the word Transition: TeleportErase
// makes TeleportEraseTransition and SetTeleportEraseTransition, both working on
// TeleportEraseOverride.
#define WUKG_TRANSITION_SLOT(Slot, Override)                                     \
  uint8_t TWukgSystem::Slot##Transition() const {                                \
    return EffectiveTransition(Override, DbSystemOrDefaults().Slot##Transition); \
  }                                                                              \
  void TWukgSystem::Set##Slot##Transition(uint8_t Type) {                        \
    StoreTransition(Override, DbSystemOrDefaults().Slot##Transition, Type);      \
  }

// No setter is generated for TitleMusic, though chunk 71 of the record can fill its override.
WUKG_MUSIC_SLOT(TitleMusic)
WUKG_MUSIC_SLOT(BattleMusic)
WUKG_MUSIC_SLOT(VictoryMusic)
WUKG_MUSIC_SLOT(InnMusic)
WUKG_MUSIC_SLOT(BoatMusic)
WUKG_MUSIC_SLOT(ShipMusic)
WUKG_MUSIC_SLOT(AirshipMusic)
WUKG_MUSIC_SLOT(GameOverMusic)
WUKG_MUSIC_SETTER(BattleMusic)
WUKG_MUSIC_SETTER(VictoryMusic)
WUKG_MUSIC_SETTER(InnMusic)
WUKG_MUSIC_SETTER(BoatMusic)
WUKG_MUSIC_SETTER(ShipMusic)
WUKG_MUSIC_SETTER(AirshipMusic)
WUKG_MUSIC_SETTER(GameOverMusic)

WUKG_SOUND_SLOT(CursorSound)
WUKG_SOUND_SLOT(DecisionSound)
WUKG_SOUND_SLOT(CancelSound)
WUKG_SOUND_SLOT(BuzzerSound)
WUKG_SOUND_SLOT(BattleStartSound)
WUKG_SOUND_SLOT(EscapeSound)
WUKG_SOUND_SLOT(NoAnimationSound)
WUKG_SOUND_SLOT(EnemyDamageSound)
WUKG_SOUND_SLOT(ActorDamageSound)
WUKG_SOUND_SLOT(EvasionSound)
WUKG_SOUND_SLOT(EnemyDeathSound)
WUKG_SOUND_SLOT(ItemUseSound)
WUKG_LOCKED_SOUND_SETTER(CursorSound, 0)
WUKG_LOCKED_SOUND_SETTER(DecisionSound, 1)
WUKG_LOCKED_SOUND_SETTER(CancelSound, 2)
WUKG_LOCKED_SOUND_SETTER(BuzzerSound, 3)
WUKG_SOUND_SETTER(BattleStartSound)
WUKG_SOUND_SETTER(EscapeSound)
WUKG_SOUND_SETTER(NoAnimationSound)
WUKG_SOUND_SETTER(EnemyDamageSound)
WUKG_SOUND_SETTER(ActorDamageSound)
WUKG_SOUND_SETTER(EvasionSound)
WUKG_SOUND_SETTER(EnemyDeathSound)
WUKG_SOUND_SETTER(ItemUseSound)

WUKG_TRANSITION_SLOT(TeleportErase, TeleportEraseOverride)
WUKG_TRANSITION_SLOT(TeleportShow, TeleportShowOverride)
WUKG_TRANSITION_SLOT(BattleStartErase, BattleStartEraseOverride)
WUKG_TRANSITION_SLOT(BattleStartShow, BattleStartShowOverride)
WUKG_TRANSITION_SLOT(BattleEndErase, BattleEndEraseOverride)
WUKG_TRANSITION_SLOT(BattleEndShow, BattleEndShowOverride)
