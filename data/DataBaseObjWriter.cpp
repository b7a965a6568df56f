/*
 * Turns the database's parts into a byte stream, buffering each part in memory first because its
 * length must precede its bytes; the file version likewise completes the whole stream before
 * saving it.
 */
#include "data/DataBaseObjWriter.h"

#include <algorithm>

#include "media/GameErrors.h"

void WriteDataBase(TStream& Stream) {
  WriteVarString(Stream, kDataBaseSignature);
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);
  std::sort(std::begin(parts), std::end(parts),
            [](const TWukDataBase::Part& a, const TWukDataBase::Part& b) { return a.ID < b.ID; });
  TMemoryStream payload;
  for (const auto& p : parts) {
    GAME_ASSERT(p.List || p.Record);
    // Without this, each part would also carry the bytes of those before it.
    payload.Clear();
    if (p.List) p.List->SaveToStream(payload);
    else p.Record->SaveToStream(payload);
    WriteVarInt(Stream, static_cast<uint32_t>(p.ID));
    WriteVarInt(Stream, static_cast<uint32_t>(payload.Size()));
    Stream.Write(payload.Memory(), payload.Size());
  }
}

void SaveDataBaseToFile(const std::string& Path) {
  TMemoryStream s;
  WriteDataBase(s);
  s.SaveToFile(Path);
}
