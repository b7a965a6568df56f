// The root of the live game state: creates every game-state object into the
// state, clears them for a new game, starts a new game at the map tree's
// start position, and writes and reads the whole state as one save file per
// slot.
//
// Save file "SaveNN.wks" (slots 01 to 15), in the game folder, or in a
// folder named after the game folder inside the user's documents folder when
// the executable is read-only; an existing file is found without regard to
// letter case. Layout:
//
//   0B "WukSaveData"                the signature as a variable-length string
//   then for each id 100 to 114, ascending:
//     id (varint), payload length (varint), payload (the object's record)
//   and nothing after the payload of chunk 114.
//
// Chunks, in the order the objects are created, cleared, written and read:
//
//   100 save header        TWukgSaveHeader (here)
//   101 system record      TWukgSystem (WGD_System)
//   102 screen effects     TWukgScreen (WGD_Screen)
//   103 pictures           TWukgPicture (WGD_Picture)
//   104 party character    TWukgParty (its map and database save counters
//                          decide whether 111, 113 and 114 are used)
//   105 boat, 106 ship, 107 airship   TWukgShip
//   108 actors             TWukgPlayer
//   109 party info         TWukgPartyInfo (WGD_PartyInfo)
//   110 teleport list      TWukgTeleport
//   111 live map           TWukgMap, with its events and their interpreters
//   112 panorama           TWukgPanorama
//   113 main interpreter   TWukgScripter
//   114 common events      TWukgCommonEvent
//   (not saved: the troop's enemies, the battle interpreter)
//
// How an object joins the root:
//   1. Hold it in TGameState (game/GameState.h) as std::unique_ptr<TClass>
//      under its object's name, in the order above.
//   2. Create it in TWukgSaveData's constructor at its place in the order
//      (the destructor frees the objects in reverse order).
//   3. In the chunk table of SaveData.cpp (kChunks), give the chunk
//      RecordChunk<&TGameState::Name>() for a record or
//      ListChunk<&TGameState::Name>() for a list (with a Reset of its own
//      where the object is reset by other means than its Clear): the chunk is
//      then reset by the root's Clear, written from the object and read into
//      it.
//   4. The load checks a chunk's payload before anything live is touched,
//      by walking it as the object's generic reader would (its DescribeField,
//      nested records, scratch items of its lists). An object whose
//      LoadFromStream reads more than the generic reader does (its own
//      blocks, encoded scripts) gives a Check of its own that parses the
//      payload into scratch objects and raises EReadError on damage.
//   5. What it must do once the whole file is read (re-attach, re-bind)
//      goes into TWukgSaveData::AfterLoad, in chunk order; objects that are
//      not saved (the troop's enemies, the battle interpreter) are reset at
//      the end of TWukgSaveData::Clear.
//
// The root never loses a save: Save serialises the whole state to memory,
// then replaces the slot's file atomically (temporary file beside it, flushed,
// renamed over it, the folder flushed); on any failure the old file stays as
// it was and the caller is told. Load checks the whole file first (framing,
// chunk order, every payload) and only then replaces the live state; a
// damaged file is reported and the game goes on unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/Catalog.h"

struct TGameState;

extern const char* const kSaveSignature;        // "WukSaveData"
extern const char* const kNoStartPositionText;  // "没有设置队伍的初期位置。"

// The small record at the front of every save, which the title and save
// scenes read to list the slots.
class TWukgSaveHeader : public TCatalogBaseItem {
 public:
  explicit TWukgSaveHeader(TGameState& State);

  double SaveTime;                       // 1  day count since 1899-12-30, local time; 0: no save
  std::string LeaderName;                // 11 String, omitted when empty
  int32_t LeaderLevel;                   // 12 Integer, 0
  int32_t LeaderHp;                      // 13 Integer, 0
  std::array<std::string, 4> FaceNames;  // 21, 23, 25, 27 String, omitted when empty
  std::array<int32_t, 4> FaceIndices;    // 22, 24, 26, 28 Integer, 0

  // The clock the save time is read from (local time; tests fix it).
  std::function<double()> Clock;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;
  // Takes the time and the party's leader and faces first, then writes.
  void SaveToStream(TStream& Stream) override;
  // Writes the record as it stands.
  void WriteRecord(TStream& Stream) { TCatalogBaseItem::SaveToStream(Stream); }

  // Member I = 0..3; the empty name or 0 for another I.
  std::string FaceName(int32_t I) const;
  int32_t FaceIndex(int32_t I) const;

 private:
  TGameState& state_;
};

// One chunk of the save file and what the root does with it.
struct TSaveChunk {
  int32_t Id;
  const char* Name;
  // The object to its new-game state.
  void (*Reset)(TGameState& State);
  // The object from its payload (a view that ends with the payload).
  void (*Load)(TGameState& State, TStream& Payload);
  // The object's payload.
  void (*Save)(TGameState& State, TStream& Payload);
  // Parses the payload into scratch objects and raises EReadError on damage,
  // without touching anything live.
  void (*Check)(TGameState& State, TStream& Payload);
};
constexpr int32_t kFirstSaveChunk = 100;
constexpr int32_t kLastSaveChunk = 114;
constexpr size_t kSaveChunkCount = kLastSaveChunk - kFirstSaveChunk + 1;
const std::array<TSaveChunk, kSaveChunkCount>& SaveChunks();

// Walks a record stream as Shape's generic reader would read it and raises
// the same read errors, without changing Shape: the load's check of a
// payload. Nested lists are read into scratch items of their item class.
void CheckRecordStream(TCatalogBaseItem& Shape, TStream& Stream);
// The same for a list stream of List's item class; List is not changed.
void CheckListStream(TCatalog& List, TStream& Stream);

// Sets the fields of Record's chunks Ids to the defaults its DescribeField
// gives (an Integer, Boolean or Double to its default, a String left out when
// empty to empty; other kinds stay): what the writer means by leaving such a
// chunk out. For the Clear a load runs first, in a record whose Clear takes
// some of these fields from elsewhere (the database, a map page).
void SetChunkDefaults(TCatalogBaseItem& Record, std::initializer_list<int32_t> Ids);

// Where a chunk lies in a save file.
struct TSaveFileChunk {
  int32_t Id;
  int64_t Offset;  // of the payload
  int64_t Length;
};
// The chunks of a whole save file in file order: EReadError
// "指定了无效的署名。" for a wrong signature, the stream read error for an id
// or length cut short or a length past the end of the file.
std::vector<TSaveFileChunk> SplitSaveFile(const uint8_t* Data, size_t Size);

enum class TLoadResult { Loaded, Missing, Damaged };

// Why the last save failed, as far as the player can act on it.
enum class TSaveFailure {
  None,          // the last save was written
  DiskFull,      // no room left on the disk (or over the user's quota)
  NotPermitted,  // the folder or the file may not be written
  Other,         // anything else: a slot that is a folder, a writer's error
};
// The failure an error code of the file system stands for.
TSaveFailure SaveFailureOf(int ErrorCode);

class TWukgSaveData {
 public:
  // Creates every game-state object into the state, in order, and clears
  // them.
  explicit TWukgSaveData(TGameState& State);
  ~TWukgSaveData();
  TWukgSaveData(const TWukgSaveData&) = delete;
  TWukgSaveData& operator=(const TWukgSaveData&) = delete;

  // Every object to its new-game state, in creation order.
  void Clear();
  // Clear, then the party at the map tree's start position through the
  // field scene; raises "没有设置队伍的初期位置。" without one.
  void NewGame();

  // The slot's file: the save folder, created with every missing parent as
  // a side effect (EGameError with the reason when it cannot be), and
  // "SaveNN.wks", or the name of an existing file that matches it without
  // regard to case.
  std::string GetFileName(int32_t Slot);
  // The same name without making anything: Load and LoadHeader read
  // through it, so looking at the slots never creates the save folder.
  std::string SlotFileName(int32_t Slot) const;
  // The folder of the save files, with a trailing "/".
  std::string SaveFolder() const;

  // Writes the whole state into the slot's file, making the save folder
  // first. False (with a reason in *Why, written to the program's log too,
  // and LastSaveFailure set from the failed step's error code, the folder's
  // too) when it could not be written; the old file is then unchanged.
  bool Save(int32_t Slot, std::string* Why = nullptr);
  TSaveFailure LastSaveFailure = TSaveFailure::None;
  // What the save scene's decision does: the last slot := Slot, one more
  // save counted, Save; on failure both are as they were before.
  bool SaveGame(int32_t Slot, std::string* Why = nullptr);
  // Missing when the slot has no file (or its folder is not there);
  // Damaged (the live state unchanged, the reason in the program's log) when
  // it cannot be read or fails any check; else the whole state is the
  // file's. Only the program's own errors (EGameError) mean a damaged file:
  // any other exception is a fault of the program and travels on.
  TLoadResult Load(int32_t Slot);
  // Reads chunk 100 alone into the header; only the header changes. False
  // for a missing file or folder (silently), or for any damage up to and
  // including chunk 100 (logged, and told by EGameError as for Load); true
  // for a file that holds only the signature (the header is then cleared:
  // an empty slot).
  bool LoadHeader(int32_t Slot);

  // The save file's bytes for the current state (the header takes the time
  // and the party first). Raises what an object's writer raises.
  void SaveToStream(TStream& Stream);
  std::vector<uint8_t> SaveToBytes();
  // A whole save file: checked first; on damage EReadError and nothing
  // changed. Every chunk 100 to 114 must be there, once each, in order.
  void LoadFromBytes(const uint8_t* Data, size_t Size);
  // Chunk 100 of a save file into the header (EReadError on damage up to it).
  void LoadHeaderFromBytes(const uint8_t* Data, size_t Size);
  // SaveToBytes, then the atomic replacement of the file.
  bool SaveToFile(const std::string& FileName, std::string* Why = nullptr);

  // How the file is replaced: the atomic write of platform/fs unless a test
  // puts a failing one in.
  std::function<bool(const std::string& Path, const std::vector<uint8_t>& Bytes, std::string* Why)> WriteFile;

 private:
  // Makes the save folder with every missing parent; false with the reason
  // in *Why and the failed step's error code in errno.
  bool ForceSaveFolder(std::string* Why) const;
  // Each chunk's payload into its object, in chunk order.
  void LoadChunks(const uint8_t* Data, const std::vector<TSaveFileChunk>& Chunks);
  // The signature and every chunk from its object; TakeHeader: the header
  // takes the state's leader and time first, else it is written as it stands.
  void WriteChunks(TStream& Stream, bool TakeHeader);
  // Every chunk of the current state as it stands, header untouched.
  std::vector<uint8_t> Snapshot();
  void AfterLoad();

  TGameState& state_;
};
