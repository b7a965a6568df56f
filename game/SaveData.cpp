/*
 * Creates the objects of a game in play and turns them into save files and back. A table gives
 * each chunk id its reset, load, save and check functions, and clearing, saving and loading all
 * walk it. A file is a signature followed by chunks of id, length and payload. Loading splits the
 * file and checks every payload first, then takes a snapshot, clears, loads and rebinds; a failure
 * on the way brings the snapshot back. Slot menus can read the header chunk alone.
 */
#include "game/SaveData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/DataBaseObj.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "data/StreamUtils.h"
#include "data/WD_MapTree.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_CmnEvent.h"
#include "game/WGD_Map.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Panorama.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Picture.h"
#include "game/WGD_Player.h"
#include "game/WGD_Screen.h"
#include "game/WGD_Ship.h"
#include "game/WGD_System.h"
#include "game/WGD_Teleport.h"
#include "game/interpreter/BattleScripter.h"
#include "game/interpreter/WGD_Scripter.h"
#include "platform/log/log.h"

const char* const kSaveSignature = "WukSaveData";
const char* const kNoStartPositionText = "没有设置队伍的初期位置。";

namespace {

const char* const kCannotCreateFolderText = "Unable to create directory";

// ---------------------------------------------------------------------------
// The chunk table

template <auto Member>
void ResetRecord(TGameState& state) {
  (state.*Member)->Clear();
}
// Member is a pointer to one of the state's unique_ptr members, fixed at compile time, so each
// instance is a plain function whose address fits the table. It is dereferenced without a null
// test: the object must exist before the table is used.
template <auto Member>
void LoadRecord(TGameState& state, TStream& payload) {
  (state.*Member)->LoadFromStream(payload);
}
template <auto Member>
void SaveRecord(TGameState& state, TStream& payload) {
  (state.*Member)->SaveToStream(payload);
}
// The live object only lends its field descriptions here; the payload's values are not stored in
// it.
template <auto Member>
void CheckRecord(TGameState& state, TStream& payload) {
  CheckRecordStream(*(state.*Member), payload);
}
template <auto Member>
void CheckList(TGameState& state, TStream& payload) {
  CheckListStream(*(state.*Member), payload);
}

// A chunk whose object is a record (TCatalogBaseItem) held by the state.
template <auto Member>
constexpr TSaveChunk RecordChunk(int32_t id, const char* name) {
  return TSaveChunk{
      id, name, &ResetRecord<Member>, &LoadRecord<Member>, &SaveRecord<Member>, &CheckRecord<Member>};
}
// A chunk whose object is a list (TCatalog) held by the state; Reset empties
// it unless the object gives its own.
template <auto Member>
constexpr TSaveChunk ListChunk(int32_t id, const char* name) {
  return TSaveChunk{
      id, name, &ResetRecord<Member>, &LoadRecord<Member>, &SaveRecord<Member>, &CheckList<Member>};
}
// The pictures' reset only makes the numbers that are missing: pictures
// shown keep their state until a transfer or a load replaces them.
void ResetPictures(TGameState& state) { state.Picture->EnsureItems(); }
// The actors: every database actor new-game on reset; the check loads the
// payload into a roster of scratch actors.
void ResetActors(TGameState& state) { state.Actors->Reset(); }
// A payload passes by not throwing; the scratch roster is destroyed on return and the live actors
// keep their values.
void CheckActors(TGameState& state, TStream& payload) {
  TWukgPlayer scratch(state);
  scratch.LoadFromStream(payload);
}
constexpr TSaveChunk ActorsChunk(int32_t id, const char* name) {
  return TSaveChunk{
      id,          name, &ResetActors, &LoadRecord<&TGameState::Actors>, &SaveRecord<&TGameState::Actors>,
      &CheckActors};
}

void CheckCommonEvents(TGameState& state, TStream& payload) { TWukgCommonEvent::CheckStream(state, payload); }

// The order is part of the format: entry i must hold id 100 + i, because ChunkIndex turns an id
// straight into an index. Files are written in this order, and LoadFromBytes refuses any other.
const std::array<TSaveChunk, kSaveChunkCount> kChunks = {
    RecordChunk<&TGameState::Header>(100, "save header"),
    RecordChunk<&TGameState::System>(101, "system record"),
    RecordChunk<&TGameState::Screen>(102, "screen effects"),
    TSaveChunk{103, "pictures", &ResetPictures, &LoadRecord<&TGameState::Picture>,
               &SaveRecord<&TGameState::Picture>, &CheckList<&TGameState::Picture>},
    RecordChunk<&TGameState::Party>(104, "party character"),
    RecordChunk<&TGameState::Boat>(105, "boat"),
    RecordChunk<&TGameState::Ship>(106, "ship"),
    RecordChunk<&TGameState::Airship>(107, "airship"),
    ActorsChunk(108, "actors"),
    RecordChunk<&TGameState::PartyInfo>(109, "party info"),
    ListChunk<&TGameState::Teleport>(110, "teleport list"),
    RecordChunk<&TGameState::Map>(111, "live map"),
    RecordChunk<&TGameState::Panorama>(112, "panorama"),
    RecordChunk<&TGameState::Scripter>(113, "main interpreter"),
    TSaveChunk{114, "common events", &ResetRecord<&TGameState::CommonEvent>,
               &LoadRecord<&TGameState::CommonEvent>, &SaveRecord<&TGameState::CommonEvent>,
               &CheckCommonEvents},
};

// Makes no range test, so callers drop foreign ids first. Id 108 gives index 8, the actors.
size_t ChunkIndex(int32_t id) { return static_cast<size_t>(id - kFirstSaveChunk); }

// The payload [start, start + length) of bytes the caller holds, clamped to
// the bytes there are, as the record reader views a nested payload.
TMemoryView Payload(TStream& stream, int64_t start, int64_t length, TMemoryStream& copy) {
  // With a stream of 100 bytes, start 90 and length 30, avail is 10 and the view gets 10 bytes. A
  // start beyond the end gives an empty view.
  int64_t avail = stream.Size() - start;
  if (avail < 0) avail = 0;
  const int64_t n = length < avail ? length : avail;
  // A stream in memory is viewed in place. Otherwise the bytes go into copy, which belongs to the
  // caller because the returned view points into it and must not outlive it.
  if (const uint8_t* mem = stream.Memory()) return TMemoryView(mem + start, n);
  stream.SetPosition(start);
  copy.CopyFrom(stream, n);
  return TMemoryView(copy.Memory(), n);
}

// A save is a few hundred kilobytes even for a large game; a file far larger
// than any save is refused before it is read into memory.
constexpr int64_t kMaxSaveFileBytes = int64_t{64} << 20;

std::vector<uint8_t> ReadSaveFile(const std::string& path) {
  TFileStream file(path, TFileStream::fmOpenRead);
  const int64_t size = file.Size();
  // A file of exactly 64 MiB still passes. The test stands before the cast to size_t, which would
  // turn a negative size into a huge one.
  if (size < 0 || size > kMaxSaveFileBytes) throw EReadError();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.ReadBuffer(bytes.data(), size);
  return bytes;
}

}  // namespace

const std::array<TSaveChunk, kSaveChunkCount>& SaveChunks() { return kChunks; }

// ---------------------------------------------------------------------------
// Checking a payload without reading it into anything

void CheckRecordStream(TCatalogBaseItem& Shape, TStream& Stream) {
  // Walks the fields as id, length and payload until an id of 0 closes the record. Shape tells the
  // kind of each id, and the kind decides what is tested.
  TCatalogVarData desc;
  for (;;) {
    const int32_t id = ReadVarInt(Stream);
    if (id == 0) return;
    const int32_t length = ReadVarInt(Stream);
    // A negative length would move the position backwards at the end of the loop, and the same
    // bytes could be read again without end.
    if (length < 0) throw EReadError();
    const int64_t start = Stream.Position();
    // DescribeField may leave the description untouched for an id it does not know, as the save
    // header's does. Without this line such an id would be checked as the kind of the field before
    // it.
    desc.Kind = fkNone;
    Shape.DescribeField(id, desc, true);
    switch (desc.Kind) {
      case fkInteger:
        // The number is read for its own sake, to fail on a broken one; its length does not limit
        // the read.
        ReadVarInt(Stream);
        break;
      case fkFixed:
        // A length that differs from the declared size is no error here: the field is stepped
        // over. Booleans and doubles of another length are treated the same way.
        if (length == desc.Size) Stream.CheckAvailable(length);
        break;
      case fkBlock:
      case fkString:
        Stream.CheckAvailable(length);
        break;
      case fkBoolean:
        if (length == 1) Stream.CheckAvailable(1);
        break;
      case fkDouble:
        if (length == 8) Stream.CheckAvailable(8);
        break;
      case fkRecord: {
        TMemoryStream copy;
        // The view ends with the nested payload, so an inner record that lacks its closing 0
        // cannot read on into the fields of the outer one.
        TMemoryView view = Payload(Stream, start, length, copy);
        CheckRecordStream(*static_cast<TCatalogBaseItem*>(desc.Data), view);
        break;
      }
      case fkList: {
        TMemoryStream copy;
        TMemoryView view = Payload(Stream, start, length, copy);
        CheckListStream(*static_cast<TCatalog*>(desc.Data), view);
        break;
      }
      default:
        break;
    }
    // The next field is found from the stored length, not from what the case above consumed, so
    // unknown ids and skipped fields need no care of their own. With start 40 and length 5 the
    // next id is read at 45, even if the number took only 2 bytes.
    Stream.SetPosition(start + length);
  }
}

void CheckListStream(TCatalog& List, TStream& Stream) {
  // With 10 bytes remaining after the count, the limit is 10 / 2 + 1 = 6 items.
  const int32_t count = ReadVarInt(Stream);
  // Every item takes two bytes at least (its id and its record's end), so a
  // count the stream cannot hold fails at once.
  if (count < 0 || count > Stream.Remaining() / 2 + 1) throw EReadError();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = ReadVarInt(Stream);
    // The list's own factory makes an item of the right type, which really loads its record and is
    // dropped at the end of the round. The list itself gains nothing.
    std::unique_ptr<TCatalogItem> scratch = List.ItemClass()(id);
    scratch->LoadFromStream(Stream);
  }
}

// Writes the default from each field's description through its Data pointer. Fields not named in
// Ids keep their values, and so do named ones of other kinds, such as records, lists and blocks.
void SetChunkDefaults(TCatalogBaseItem& Record, std::initializer_list<int32_t> Ids) {
  for (const int32_t id : Ids) {
    TCatalogVarData desc;
    Record.DescribeField(id, desc, true);
    switch (desc.Kind) {
      case fkInteger:
        *static_cast<int32_t*>(desc.Data) = desc.IntDefault;
        break;
      case fkBoolean:
        *static_cast<uint8_t*>(desc.Data) = desc.BoolDefault;
        break;
      case fkDouble:
        *static_cast<double*>(desc.Data) = desc.DoubleDefault;
        break;
      case fkString:
        // A string is emptied only when its description sets SkipEmpty; any other keeps its text.
        if (desc.SkipEmpty) static_cast<std::string*>(desc.Data)->clear();
        break;
      default:
        break;
    }
  }
}

// Only finds the chunks; order, repeats and foreign ids are left to the caller. The result holds
// offsets into Data and no copies, so Data must stay alive while they are used.
std::vector<TSaveFileChunk> SplitSaveFile(const uint8_t* Data, size_t Size) {
  TMemoryView s(Data, static_cast<int64_t>(Size));
  if (ReadVarString(s) != kSaveSignature) throw EReadError(kInvalidSignatureText);
  std::vector<TSaveFileChunk> chunks;
  while (s.Position() < s.Size()) {
    const int32_t id = ReadVarInt(s);
    const int32_t length = ReadVarLength(s);
    // The offset is taken after id and length are read. If an id begins at 50 and the two numbers
    // take 3 bytes, a length of 20 gives offset 53 and the next chunk at 73.
    chunks.push_back(TSaveFileChunk{id, s.Position(), length});
    s.SetPosition(s.Position() + length);
  }
  return chunks;
}

// ---------------------------------------------------------------------------
// TWukgSaveHeader

TWukgSaveHeader::TWukgSaveHeader(TGameState& State) : Clock(&NowDateTime), state_(State) {
  TWukgSaveHeader::Clear();
}

void TWukgSaveHeader::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  // Ids 21 to 28 are four pairs of face name (odd) and face index (even). Id 25 gives (25 - 21) /
  // 2 = 2, the name of face 2; id 26 gives 5 / 2 = 2 as well, its index.
  if (ID >= 21 && ID <= 28) {
    const size_t i = static_cast<size_t>(ID - 21) / 2;
    if (ID % 2 == 1) DefineString(Desc, FaceNames[i], true);
    else DefineInteger(Desc, FaceIndices[i], 0);
    return;
  }
  switch (ID) {
    case 1:
      DefineDouble(Desc, SaveTime, 0.0);
      break;
    case 11:
      DefineString(Desc, LeaderName, true);
      break;
    case 12:
      DefineInteger(Desc, LeaderLevel, 0);
      break;
    case 13:
      DefineInteger(Desc, LeaderHp, 0);
      break;
  }
}

void TWukgSaveHeader::Clear() {
  SaveTime = 0.0;
  LeaderName.clear();
  LeaderLevel = 0;
  LeaderHp = 0;
  for (std::string& name : FaceNames) name.clear();
  FaceIndices = {};
}

// Rebuilds the header from the party as it is now, so what LoadHeader put there for another slot
// does not reach the file. WriteRecord alone would write the fields as they stand.
void TWukgSaveHeader::SaveToStream(TStream& Stream) {
  Clear();
  SaveTime = Clock ? Clock() : 0.0;
  const TWukgPartyInfo* party = state_.PartyInfo.get();
  const TWukgPartyActors* actors = state_.PartyActors;
  // Without actors or with an empty party, the header keeps its blank fields and carries only the
  // time.
  if (party && actors && party->MemberCount() > 0) {
    const int32_t leader = party->MemberId(0);
    LeaderName = actors->ActorName(leader);
    LeaderLevel = actors->Level(leader);
    LeaderHp = actors->Hp(leader);
    // At most four faces are stored. A party of two leaves faces 2 and 3 blank from the Clear
    // above.
    for (int32_t i = 0; i < party->MemberCount() && i < 4; ++i) {
      FaceNames[static_cast<size_t>(i)] = actors->FaceName(party->MemberId(i));
      FaceIndices[static_cast<size_t>(i)] = actors->FaceIndex(party->MemberId(i));
    }
  }
  WriteRecord(Stream);
}

// An index outside 0 to 3 gives an empty name here, and 0 in FaceIndex.
std::string TWukgSaveHeader::FaceName(int32_t I) const {
  return I >= 0 && I < 4 ? FaceNames[static_cast<size_t>(I)] : std::string();
}

int32_t TWukgSaveHeader::FaceIndex(int32_t I) const {
  return I >= 0 && I < 4 ? FaceIndices[static_cast<size_t>(I)] : 0;
}

// ---------------------------------------------------------------------------
// TWukgSaveData

TWukgSaveData::TWukgSaveData(TGameState& State)
    : WriteFile([](const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
        // WriteFile can be replaced. A replacement that fails must leave its reason in errno,
        // because Save derives LastSaveFailure from it.
        return ReplaceFileAtomic(path, bytes, why);
      }),
      state_(State) {
  state_.Header = std::make_unique<TWukgSaveHeader>(state_);
  // From here on the state's scene index and frame counter are those of this record.
  state_.System = std::make_unique<TWukgSystem>(state_);
  state_.Screen = std::make_unique<TWukgScreen>(state_);
  state_.ScreenLink = state_.Screen.get();
  state_.Picture = std::make_unique<TWukgPicture>(state_);
  state_.Party = std::make_unique<TWukgParty>(state_);
  state_.Boat = std::make_unique<TWukgShip>(state_, kVehicleBoat);
  state_.Ship = std::make_unique<TWukgShip>(state_, kVehicleShip);
  state_.Airship = std::make_unique<TWukgShip>(state_, kVehicleAirship);
  state_.Actors = std::make_unique<TWukgPlayer>(state_);
  // Both links are plain pointers to the object the state owns, so the destructor clears them
  // before it frees the actors.
  state_.PartyActors = state_.Actors.get();
  state_.PartyWalkers = state_.Actors.get();
  state_.PartyInfo = std::make_unique<TWukgPartyInfo>(state_);
  state_.Teleport = std::make_unique<TWukgTeleport>();
  state_.Map = std::make_unique<TWukgMap>(state_);
  state_.Panorama = std::make_unique<TWukgPanorama>(state_);
  state_.Scripter = std::make_unique<TWukgScripter>(state_);
  // The live map asks the main interpreter, unless a test put a link of
  // its own in.
  if (!state_.Scripts) state_.Scripts = state_.Scripter.get();
  state_.CommonEvent = std::make_unique<TWukgCommonEvent>(state_);
  state_.Troop = std::make_unique<TWukgMonster>(state_);
  state_.BattleScripter = std::make_unique<TWukgBattleScripter>(state_);
  // Must come last: the resets dereference every object made above.
  Clear();
}

// Destroys the objects in the reverse order of their creation, so an object goes before those that
// were there when it was made.
TWukgSaveData::~TWukgSaveData() {
  state_.BattleScripter.reset();
  state_.Troop.reset();
  state_.CommonEvent.reset();
  // Only the link the constructor set is cleared; one put in from outside stays. The test must
  // come before the reset, since afterwards get() is null and the comparison would miss the old
  // pointer.
  if (state_.Scripts == state_.Scripter.get()) state_.Scripts = nullptr;
  state_.Scripter.reset();
  state_.Panorama.reset();
  state_.Map.reset();
  state_.Teleport.reset();
  state_.PartyInfo.reset();
  state_.PartyActors = nullptr;
  state_.PartyWalkers = nullptr;
  state_.Actors.reset();
  state_.Airship.reset();
  state_.Ship.reset();
  state_.Boat.reset();
  state_.Party.reset();
  state_.Picture.reset();
  state_.Screen.reset();
  state_.System.reset();
  state_.Header.reset();
}

// Resets in table order, then handles the two objects that have no chunk and so no entry in the
// table.
void TWukgSaveData::Clear() {
  for (const TSaveChunk& chunk : kChunks) chunk.Reset(state_);
  // Not saved.
  state_.Troop->Reset();
  state_.BattleScripter->Clear();
}

void TWukgSaveData::NewGame() {
  Clear();
  const TWukMapTree* tree = state_.MapTree;
  // The error leaves after the Clear, so the caller is left with a blank state and not with the
  // former game.
  if (!tree || tree->StartMapId(0) == 0) throw EGameError(kNoStartPositionText);
  // The title calls this while the screen is black: the transfer runs no
  // transition of its own.
  if (TFieldSceneLink* field = state_.Links.Field) {
    field->RequestTeleport(tree->StartMapId(0), tree->StartX(0), tree->StartY(0), 0);
    field->PerformTeleport();
  }
}

// ---- files ----

std::string TWukgSaveData::SaveFolder() const {
  // Under the documents folder each game gets a subfolder by its own folder name, so the slots of
  // differently named games stay apart.
  if (state_.Flags.ExeReadOnly)
    return AddTrailingBackslash(AddTrailingBackslash(DocumentsFolder()) + state_.Flags.GameFolderName);
  return GameFolder;
}

std::string TWukgSaveData::SlotFileName(int32_t Slot) const {
  char name[32];
  // The number is padded to two digits: slot 3 gives Save03.wks and slot 12 Save12.wks. The buffer
  // holds any 32-bit number.
  std::snprintf(name, sizeof name, "Save%.2d.wks", Slot);
  return FileInFolder(SaveFolder(), name);
}

bool TWukgSaveData::ForceSaveFolder(std::string* Why) const {
  const std::string folder = SaveFolder();
  if (ForceDirectories(folder)) return true;
  // Building the message may change errno, so the value is kept and put back for Save, which sorts
  // the failure by it.
  const int error = errno;
  if (Why) *Why = std::string(kCannotCreateFolderText) + " " + folder + ": " + std::strerror(error);
  errno = error;
  return false;
}

// Unlike SlotFileName, which only builds the path, this makes the folder too and raises an error
// when it cannot.
std::string TWukgSaveData::GetFileName(int32_t Slot) {
  std::string why;
  if (!ForceSaveFolder(&why)) throw EGameError(why);
  return SlotFileName(Slot);
}

TSaveFailure SaveFailureOf(int ErrorCode) {
  switch (ErrorCode) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return TSaveFailure::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return TSaveFailure::NotPermitted;
    // Also covers 0, which stands for a failure without a system error, such as a record that
    // could not be written out.
    default:
      return TSaveFailure::Other;
  }
}

// A failed write comes back as false, with the text in the log and in Why (which may be null) and
// its class in LastSaveFailure. That stays None after a success.
bool TWukgSaveData::Save(int32_t Slot, std::string* Why) {
  std::string why;
  LastSaveFailure = TSaveFailure::None;
  if (!ForceSaveFolder(&why)) {
    // The folder's own reason: one that may not be made is one that may
    // not be written.
    LastSaveFailure = SaveFailureOf(errno);
  } else {
    try {
      // Clears what an earlier call left behind, so an old code cannot be taken for the reason of
      // this failure.
      errno = 0;
      if (SaveToFile(SlotFileName(Slot), &why)) return true;
      LastSaveFailure = SaveFailureOf(errno);
    } catch (const std::exception& e) {
      why = e.what();
      LastSaveFailure = SaveFailureOf(errno);
    }
  }
  platform::Log("save to slot " + std::to_string(Slot) + " failed: " + why);
  if (Why) *Why = why;
  return false;
}

// The count and slot are part of the system record, so they must change before the file is
// written. With a count of 4 the file holds 5; if the save fails, the live count goes back to 4
// and the last slot to its old value. At INT32_MAX the count stays put.
bool TWukgSaveData::SaveGame(int32_t Slot, std::string* Why) {
  TWukgSystem& system = *state_.System;
  const int32_t count = system.SaveCount, last = system.LastSaveSlot;
  system.LastSaveSlot = Slot;
  system.SaveCount = count < INT32_MAX ? count + 1 : count;
  if (Save(Slot, Why)) return true;
  system.SaveCount = count;
  system.LastSaveSlot = last;
  return false;
}

bool TWukgSaveData::SaveToFile(const std::string& FileName, std::string* Why) {
  std::vector<uint8_t> bytes;
  try {
    // All bytes are made before WriteFile is called, so an object that fails to save leaves the
    // file on disk as it was.
    bytes = SaveToBytes();
  } catch (const std::exception& e) {
    if (Why) *Why = e.what();
    // This failure did not come from the file system, so Save must class it as Other.
    errno = 0;
    return false;
  }
  return WriteFile(FileName, bytes, Why);
}

TLoadResult TWukgSaveData::Load(int32_t Slot) {
  // Reading makes no folder: a save folder that is not there holds no save.
  const std::string path = SlotFileName(Slot);
  if (!FileExists(path)) return TLoadResult::Missing;
  // Only EGameError counts as damage; an exception of another type goes on to the caller. In both
  // cases LoadFromBytes has already dealt with the live state.
  try {
    const std::vector<uint8_t> file = ReadSaveFile(path);
    LoadFromBytes(file.data(), file.size());
  } catch (const EGameError& e) {
    platform::Log("load of slot " + std::to_string(Slot) + " refused, the file is damaged: " + e.what());
    return TLoadResult::Damaged;
  }
  return TLoadResult::Loaded;
}

// The result lands in the live header record, which is cleared first so that a missing file shows
// blank. The other objects are not touched, and the next save rebuilds the header.
bool TWukgSaveData::LoadHeader(int32_t Slot) {
  state_.Header->Clear();
  const std::string path = SlotFileName(Slot);
  if (!FileExists(path)) return false;
  try {
    const std::vector<uint8_t> file = ReadSaveFile(path);
    LoadHeaderFromBytes(file.data(), file.size());
  } catch (const EGameError& e) {
    platform::Log("slot " + std::to_string(Slot) + " shows as empty, its header is damaged: " + e.what());
    state_.Header->Clear();
    return false;
  }
  return true;
}

// ---- streams ----

void TWukgSaveData::WriteChunks(TStream& Stream, bool TakeHeader) {
  // TakeHeader decides whether the header is rebuilt from the party and the clock or written as it
  // stands.
  WriteVarString(Stream, kSaveSignature);
  TMemoryStream payload;
  for (const TSaveChunk& chunk : kChunks) {
    // The length comes before the payload in the file, so each chunk is first written to this
    // buffer, which is emptied for the next one.
    payload.Clear();
    if (chunk.Id == kFirstSaveChunk && !TakeHeader) state_.Header->WriteRecord(payload);
    else chunk.Save(state_, payload);
    WriteVarInt(Stream, static_cast<uint32_t>(chunk.Id));
    WriteVarInt(Stream, static_cast<uint32_t>(payload.Size()));
    Stream.Write(payload.Memory(), payload.Size());
  }
}

void TWukgSaveData::SaveToStream(TStream& Stream) { WriteChunks(Stream, true); }

std::vector<uint8_t> TWukgSaveData::SaveToBytes() {
  TMemoryStream s;
  SaveToStream(s);
  return std::move(s.Bytes());
}

// Leaves the header as it is, because a snapshot must bring back the state it was taken from, not
// a header with a new time.
std::vector<uint8_t> TWukgSaveData::Snapshot() {
  TMemoryStream s;
  WriteChunks(s, false);
  return std::move(s.Bytes());
}

void TWukgSaveData::LoadFromBytes(const uint8_t* Data, size_t Size) {
  // 1. The whole file is checked before anything live changes: its framing,
  // chunks 100 to 114 each once in ascending order (every save holds all of
  // them: a file cut at a chunk's end is damaged too), and every payload.
  // Other ids are skipped.
  const std::vector<TSaveFileChunk> all = SplitSaveFile(Data, Size);
  std::vector<TSaveFileChunk> chunks;
  for (const TSaveFileChunk& c : all) {
    if (c.Id < kFirstSaveChunk || c.Id > kLastSaveChunk) continue;
    // The number of chunks taken so far gives the id that must come next. After 100 and 101 that
    // is 102, so a second 101 or a jump to 103 is refused.
    if (c.Id != kFirstSaveChunk + static_cast<int32_t>(chunks.size())) throw EReadError();
    chunks.push_back(c);
  }
  // Catches a file that ends early: the loop above sees a wrong id, but not one that never comes.
  if (chunks.size() != kSaveChunkCount) throw EReadError();
  for (const TSaveFileChunk& c : chunks) {
    TMemoryView payload(Data + c.Offset, c.Length);
    kChunks[ChunkIndex(c.Id)].Check(state_, payload);
  }

  // 2. Then the live state is replaced. Reading a checked payload can still
  // fail where an object loads a picture or binds to data the file names; the
  // state it had before then comes back.
  const std::vector<uint8_t> before = Snapshot();
  try {
    Clear();
    LoadChunks(Data, chunks);
    AfterLoad();
  } catch (const std::exception&) {
    // The snapshot goes back by the same steps as a file. It has the same form but needs no check,
    // as it was just written from the live objects.
    try {
      Clear();
      LoadChunks(before.data(), SplitSaveFile(before.data(), before.size()));
      AfterLoad();
    } catch (const std::exception& e) {
      platform::Log(std::string("the game before the failed load could not be restored and is cleared: ") +
                    e.what());
      Clear();
    }
    // Passes on the error of the failed load, even when restoring failed too; that second error is
    // only logged.
    throw;
  }
}

// Loads in the order given, with no check of the payloads. The range test keeps a foreign id from
// indexing outside the table.
void TWukgSaveData::LoadChunks(const uint8_t* Data, const std::vector<TSaveFileChunk>& Chunks) {
  for (const TSaveFileChunk& c : Chunks) {
    if (c.Id < kFirstSaveChunk || c.Id > kLastSaveChunk) continue;
    TMemoryView payload(Data + c.Offset, c.Length);
    kChunks[ChunkIndex(c.Id)].Load(state_, payload);
  }
}

// Needs all chunks in place, so it runs once after the last one, both for a loaded file and for a
// restored snapshot.
void TWukgSaveData::AfterLoad() {
  // The live events choose their pages once more, now that the actors, the
  // party info and the timers they test are read too.
  if (state_.Map) state_.Map->Events.RefreshAllPages();
  // The screen effects set their weather sheet up as they are read; the
  // running map animation finds its graphic and target character again.
  if (state_.Screen) state_.Screen->ReattachMapAnimation();
}

void TWukgSaveData::LoadHeaderFromBytes(const uint8_t* Data, size_t Size) {
  // Only chunk 100 is read; a chunk before it is passed over unread.
  TMemoryView s(Data, static_cast<int64_t>(Size));
  if (ReadVarString(s) != kSaveSignature) throw EReadError(kInvalidSignatureText);
  state_.Header->Clear();
  while (s.Position() < s.Size()) {
    const int32_t id = ReadVarInt(s);
    const int32_t length = ReadVarLength(s);
    // Reading ends at the first header chunk, so damage further on goes unseen: a slot may show
    // its header although Load refuses the file.
    if (id == kFirstSaveChunk) {
      TMemoryView payload(Data + s.Position(), length);
      try {
        state_.Header->LoadFromStream(payload);
      } catch (const std::exception&) {
        // A payload that fails halfway may have filled some fields, which must not show as a save.
        state_.Header->Clear();
        throw;
      }
      return;
    }
    // A file without a header chunk runs to its end here and leaves the header blank, without an
    // error.
    s.SetPosition(s.Position() + length);
  }
}
