/*
 * Creates, resets, fills and frees the global database parts. Parts ties each file ID to its
 * global pointer, and both ResetTables and ReadDataBase work through that one mapping. A load
 * reads the file into one buffer, resets the parts if the file's size or time changed, then hands
 * each payload to the part with its ID. The globals must exist before any reset or read, so these
 * run only while a database is alive.
 */
#include "data/DataBaseObj.h"

#include <sys/stat.h>

#include "data/RuntimeData.h"
#include "media/GameErrors.h"
#include "platform/fs/path_resolver.h"

const char* const kDataBaseSignature = "WukDataBase";
const char* const kDataBaseFileName = "Ordwyn_RT.wkd";

TWukDataBase* DataBase = nullptr;

TWukPlayer* DbPlayer = nullptr;
TWukJob* DbJob = nullptr;
TWukSkill* DbSkill = nullptr;
TWukItem* DbItem = nullptr;
TWukMonster* DbMonster = nullptr;
TWukMonGroup* DbMonGroup = nullptr;
TWukGround* DbGround = nullptr;
TWukAttrib* DbAttrib = nullptr;
TWukStatus* DbStatus = nullptr;
TWukAnimation* DbAnimation = nullptr;
TWukChipSet* DbChipSet = nullptr;
TWukVocabulary* DbVocabulary = nullptr;
TWukSystem* DbSystem = nullptr;
TWukSwitch* DbSwitch = nullptr;
TWukVariable* DbVariable = nullptr;
TWukCommonEvent* DbCommonEvent = nullptr;
TWukAnimation2* DbAnimation2 = nullptr;
TWukBattle* DbBattle = nullptr;

// Without a database the caller gets a shared empty record, so no null check is needed. Don't keep
// the reference: the real vocabulary dies with the database.
const TWukVocabulary& Terms() {
  static const TWukVocabulary kNoTerms;
  return DbVocabulary ? *DbVocabulary : kNoTerms;
}

TWukDataBase::TWukDataBase() {
  // DbPlayer stands for all the parts here: a second database would overwrite the pointers of the
  // first.
  GAME_ASSERT(DbPlayer == nullptr);
  DbPlayer = new TWukPlayer();
  DbJob = new TWukJob();
  DbSkill = new TWukSkill();
  DbItem = new TWukItem();
  DbMonster = new TWukMonster();
  DbMonGroup = new TWukMonGroup();
  DbGround = new TWukGround();
  DbAttrib = new TWukAttrib();
  DbStatus = new TWukStatus();
  DbAnimation = new TWukAnimation();
  DbChipSet = new TWukChipSet();
  DbVocabulary = new TWukVocabulary();
  DbSystem = new TWukSystem();
  DbSwitch = new TWukSwitch();
  DbVariable = new TWukVariable();
  DbCommonEvent = new TWukCommonEvent();
  DbAnimation2 = new TWukAnimation2();
  DbBattle = new TWukBattle();
  ResetTables();
}

template <class T>
static void FreePart(T*& part) {
  delete part;
  // Back to null, so that Terms falls back to its empty record and a new database passes the
  // constructor's check.
  part = nullptr;
}

TWukDataBase::~TWukDataBase() {
  FreePart(DbPlayer);
  FreePart(DbJob);
  FreePart(DbSkill);
  FreePart(DbItem);
  FreePart(DbMonster);
  FreePart(DbMonGroup);
  FreePart(DbGround);
  FreePart(DbAttrib);
  FreePart(DbStatus);
  FreePart(DbAnimation);
  FreePart(DbChipSet);
  FreePart(DbVocabulary);
  FreePart(DbSystem);
  FreePart(DbSwitch);
  FreePart(DbVariable);
  FreePart(DbCommonEvent);
  FreePart(DbAnimation2);
  FreePart(DbBattle);
}

// Copies the globals as they are at the call, so the result is stale once the database is
// destroyed. A new part needs an entry here and a higher kPartCount.
void TWukDataBase::Parts(Part (&parts)[kPartCount]) {
  Part all[kPartCount] = {
      {11, DbPlayer, nullptr},      {30, DbJob, nullptr},        {12, DbSkill, nullptr},
      {13, DbItem, nullptr},        {14, DbMonster, nullptr},    {15, DbMonGroup, nullptr},
      {16, DbGround, nullptr},      {17, DbAttrib, nullptr},     {18, DbStatus, nullptr},
      {19, DbAnimation, nullptr},   {20, DbChipSet, nullptr},    {21, nullptr, DbVocabulary},
      {22, nullptr, DbSystem},      {23, DbSwitch, nullptr},     {24, DbVariable, nullptr},
      {25, DbCommonEvent, nullptr}, {32, DbAnimation2, nullptr}, {29, nullptr, DbBattle},
  };
  for (int i = 0; i < kPartCount; ++i) parts[i] = all[i];
}

void TWukDataBase::ResetTables() {
  Part parts[kPartCount];
  Parts(parts);
  for (const Part& p : parts) {
    // SetCount replaces the items, so item pointers taken before a reset must not be used after
    // it.
    if (p.List) p.List->SetCount(1);
    else p.Record->Clear();
  }
  LoadedSize = 0;
  LoadedAge = 0;
}

void TWukDataBase::LoadDataBase() { LoadFromFile(platform::ResolveIn(GameFolder, kDataBaseFileName)); }

void TWukDataBase::LoadFromFile(const std::string& Path) {
  // One read of the whole file into one buffer; the parts are read from views on it.
  const std::vector<uint8_t> bytes = ReadDataFile(Path);
  const int64_t size = static_cast<int64_t>(bytes.size());
  int64_t age = 0;
  struct stat st;
  // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005. If stat fails, age stays
  // 0.
  if (::stat(Path.c_str(), &st) == 0)
    age = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // For an unchanged file, parts absent from it keep their present contents. The new values are
  // stored after ResetTables because it zeroes both.
  if (size != LoadedSize || age != LoadedAge) {
    ResetTables();
    LoadedSize = size;
    LoadedAge = age;
  }
  TMemoryView memory(bytes.data(), size);
  ReadDataBase(memory);
}

void TWukDataBase::ReadDataBase(TStream& Stream) {
  CheckSignature(Stream, kDataBaseSignature);
  Part parts[kPartCount];
  Parts(parts);
  while (Stream.Position() < Stream.Size()) {
    int32_t id = ReadVarInt(Stream);
    int32_t length = ReadVarInt(Stream);
    // A negative length would move back and read the same part forever.
    if (length < 0) throw EReadError();
    int64_t start = Stream.Position();
    for (const Part& p : parts) {
      // An ID that matches no part falls through to the SetPosition below, which skips its
      // payload.
      if (p.ID != id) continue;
      // Each part reads inside its payload (the bytes there are).
      int64_t n = length < Stream.Remaining() ? length : Stream.Remaining();
      // Declared outside the branch because payload may point into its bytes until the part has
      // been read.
      TMemoryStream copy;
      const uint8_t* mem = Stream.Memory();
      if (!mem) {
        copy.CopyFrom(Stream, n);
        mem = copy.Memory();
      } else {
        // Position counts from the start of the stream's memory, so start is the offset of the
        // payload.
        mem += start;
      }
      TMemoryView payload(mem, n);
      if (p.List) p.List->LoadFromStream(payload);
      else p.Record->LoadFromStream(payload);
      break;
    }
    // Counted from start, since reading through the view doesn't move Stream: start 20 and length
    // 5 continue at 25, however much the part consumed.
    Stream.SetPosition(start + length);
  }
}
