/*
 * Prints a save file as text, either its header and chunk list or the fields of one chunk.
 * RunSaveDump parses the arguments, reads the file and hands the bytes to Overview or OneChunk,
 * which return the text and describe a read error in a separate damage string. Chunk contents are
 * walked by DumpStoredRecord and DumpStoredList, which call each other for nested data and use
 * game objects only to learn the kind of each id. Text stays in its stored bytes until RunSaveDump
 * converts the whole listing at the end.
 */
#include "tools/savedump/SaveDump.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "data/CatalogDump.h"
#include "game/GameFlags.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/SceneLink.h"
#include "game/WGD_Map.h"
#include "game/WGD_Panorama.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_Ship.h"
#include "game/WGD_System.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/GameErrors.h"
#include "media/Streams.h"
#include "platform/clock/local_time.h"
#include "tools/dumptext/DumpText.h"

namespace {

const char* const kUsage =
    "usage: savedump [--raw] [--cp 936|932] <save file> [<chunk>]\n"
    "  without a chunk: the header and every chunk's id and length\n"
    "  with a chunk (100 to 114): its fields, one a line\n";

// "2025-01-21 06:00:00" for a stored day count.
std::string DateTimeText(double days) {
  const platform::DateTimeParts p = platform::SplitDateTime(days);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  return buf;
}

// Declared ahead because records and lists nest in each other.
void DumpStoredList(TCatalog& shape, TStream& s, int indent, std::string& out);

// The chunks of a record stream as stored, one a line like the catalog dump
// ("ID Kind value"), the kind taken from Shape's description of the id (a
// chunk it does not describe shows as "ID ? (length) bytes"). Nested lists
// and records are listed below their chunk.
void DumpStoredRecord(TCatalogBaseItem& shape, TStream& s, int indent, std::string& out) {
  const std::string pad(static_cast<size_t>(indent) * 2, ' ');
  TCatalogVarData desc;
  for (;;) {
    const int32_t id = ReadVarInt(s);
    // Id 0 closes a record. It has no length after it, so it must be tested before the length is
    // read.
    if (id == 0) return;
    const int32_t length = ReadVarLength(s);
    const int64_t start = s.Position();
    const uint8_t* bytes = s.Memory() + start;
    // desc is reused for each chunk, so the kind is reset first; an id that shape does not
    // describe would otherwise take the previous chunk's kind.
    desc.Kind = fkNone;
    shape.DescribeField(id, desc, true);
    out += pad + std::to_string(id) + " " + DumpKindName(desc.Kind) + " ";
    // Nested reads go through a view of this chunk's bytes alone, leaving the position of s
    // untouched.
    TMemoryView payload(bytes, length);
    switch (desc.Kind) {
      case fkInteger:
        out += std::to_string(ReadVarInt(payload)) + "\n";
        break;
      case fkString:
        out += "\"" + std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)) + "\"\n";
        break;
      case fkBoolean:
        // A stored size that does not fit the kind is reported instead of decoded, here and for
        // doubles.
        out += length == 1 ? std::to_string(bytes[0]) + "\n" : "(" + std::to_string(length) + ") skipped\n";
        break;
      case fkDouble:
        out += length == 8 ? DumpDouble(payload.ReadDoubleLE()) + "\n"
                           : "(" + std::to_string(length) + ") skipped\n";
        break;
      case fkRecord:
        out += "\n";
        // desc.Data is the nested object belonging to shape; it is used here for its field
        // descriptions, while the values come from payload.
        DumpStoredRecord(*static_cast<TCatalogBaseItem*>(desc.Data), payload, indent + 1, out);
        break;
      case fkList:
        DumpStoredList(*static_cast<TCatalog*>(desc.Data), payload, indent + 1, out);
        break;
      default:
        out += "(" + std::to_string(length) + ") " + DumpHex(bytes, static_cast<size_t>(length)) + "\n";
        break;
    }
    // Go to the next chunk by the stored length, however much of this one the case above looked
    // at.
    s.SetPosition(start + length);
  }
}

void DumpStoredList(TCatalog& shape, TStream& s, int indent, std::string& out) {
  const std::string pad(static_cast<size_t>(indent) * 2, ' ');
  const int32_t count = ReadVarInt(s);
  out += "(" + std::to_string(count) + ")\n";
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = ReadVarInt(s);
    // The caller has already written the chunk's id and kind, so the count finishes that line and
    // the items start on their own.
    out += pad + "[ID " + std::to_string(id) + "]\n";
    // A temporary item of the list's class supplies the field descriptions. Items carry no length:
    // each runs to its own closing 0, where the next id begins.
    std::unique_ptr<TCatalogItem> item = shape.ItemClass()(id);
    DumpStoredRecord(*item, s, indent + 1, out);
  }
}

// A record that describes nothing: every chunk shows as bytes.
class TUnknownRecord : public TCatalogBaseItem {
 public:
  // Leaving the kind at fkNone sends every chunk to the hex branch of DumpStoredRecord.
  void DescribeField(int32_t, TCatalogVarData&, bool) override {}
};

// A game state with no scenes, no database and no sound, for reading.
struct TScratchState {
  // Members are built in this order, and each later one takes the earlier ones, so flags and links
  // must stay ahead of state, and state ahead of root.
  TGameFlags flags;
  TSceneLinks links;
  TGameState state{flags, links};
  TWukgSaveData root{state};
};

// Works in three stages: header, chunk list, full load. A failure in one of the first two ends the
// run, but the text gathered so far is still returned with damage set.
std::string Overview(const std::vector<uint8_t>& file, TScratchState& s, std::string& damage) {
  std::string out;
  try {
    s.root.LoadHeaderFromBytes(file.data(), file.size());
    const TWukgSaveHeader& h = *s.state.Header;
    if (h.SaveTime == 0.0) {
      out += "time none (an empty slot)\n";
    } else {
      out += "time " + DateTimeText(h.SaveTime) + " (" + DumpDouble(h.SaveTime) + ")\n";
    }
    out += "leader \"" + h.LeaderName + "\" level " + std::to_string(h.LeaderLevel) + " hp " +
           std::to_string(h.LeaderHp) + "\n";
    // Faces are numbered from 1 in the listing, and slots without a name are left out.
    for (int32_t i = 0; i < 4; ++i)
      if (!h.FaceName(i).empty())
        out += "face " + std::to_string(i + 1) + " \"" + h.FaceName(i) + "\" " +
               std::to_string(h.FaceIndex(i)) + "\n";
  } catch (const EGameError& e) {
    damage = std::string("header: ") + e.what();
    return out;
  }
  try {
    for (const TSaveFileChunk& c : SplitSaveFile(file.data(), file.size())) {
      // The range test guards the table index, as the table starts at kFirstSaveChunk; other ids
      // are still listed.
      const char* name = c.Id >= kFirstSaveChunk && c.Id <= kLastSaveChunk
                             ? SaveChunks()[static_cast<size_t>(c.Id - kFirstSaveChunk)].Name
                             : "unknown, skipped";
      out += "chunk " + std::to_string(c.Id) + " " + name + ": " + std::to_string(c.Length) + " bytes\n";
    }
  } catch (const EGameError& e) {
    damage = std::string("chunks: ") + e.what();
    return out;
  }
  try {
    // The full load is only a test, so it goes into a state of its own and its result is dropped.
    TScratchState check;
    check.root.LoadFromBytes(file.data(), file.size());
  } catch (const EGameError& e) {
    damage = std::string("the file does not load: ") + e.what();
  }
  return out;
}

std::string OneChunk(const std::vector<uint8_t>& file, int32_t id, TScratchState& s, std::string& damage,
                     bool& found) {
  std::string out;
  found = false;
  try {
    for (const TSaveFileChunk& c : SplitSaveFile(file.data(), file.size())) {
      if (c.Id != id) continue;
      // Set before decoding, so that an error inside the chunk is reported as damage and not as a
      // missing chunk.
      found = true;
      out += "chunk " + std::to_string(c.Id) + ": " + std::to_string(c.Length) + " bytes\n";
      TMemoryView payload(file.data() + c.Offset, c.Length);
      // The fields of the object the player has for it, else bare chunks.
      TCatalogBaseItem* shape = nullptr;
      // Ids without an entry here, apart from 108, keep a null shape and are dumped as bare
      // chunks.
      if (id == 100) shape = s.state.Header.get();
      else if (id == 101) shape = s.state.System.get();
      else if (id == 104) shape = s.state.Party.get();
      else if (id == 105) shape = s.state.Boat.get();
      else if (id == 106) shape = s.state.Ship.get();
      else if (id == 107) shape = s.state.Airship.get();
      else if (id == 109) shape = s.state.PartyInfo.get();
      else if (id == 111) shape = s.state.Map.get();
      else if (id == 112) shape = s.state.Panorama.get();
      else if (id == 113) shape = s.state.Scripter.get();
      if (id == 108) {
        // The actors: a list of actor records by actor id.
        TWukgPlayerItem actor(s.state, 0);
        const int32_t count = ReadVarInt(payload);
        out += "  (" + std::to_string(count) + ")\n";
        for (int32_t i = 0; i < count; ++i) {
          out += "  [ID " + std::to_string(ReadVarInt(payload)) + "]\n";
          DumpStoredRecord(actor, payload, 2, out);
        }
        return out;
      }
      TUnknownRecord unknown;
      DumpStoredRecord(shape ? *shape : unknown, payload, 1, out);
      // Only the first chunk with this id is shown.
      return out;
    }
  } catch (const EGameError& e) {
    damage = e.what();
  }
  return out;
}

}  // namespace

int RunSaveDump(const std::vector<std::string>& args, std::string& out, std::string& err) {
  bool raw = false;
  std::vector<std::string> rest;
  if (!dumptext::TakeTextOptions(args, "savedump", kUsage, raw, rest, err)) return 2;
  int32_t id = 0;
  // The second argument is parsed only when there are exactly two; a word that is not a number
  // counts as wrong usage.
  if (rest.empty() || rest.size() > 2 || (rest.size() == 2 && !dumptext::ParseInt(rest[1], id))) {
    err += kUsage;
    return 2;
  }

  std::vector<uint8_t> file;
  try {
    file = ReadWholeFile(rest[0]);
  } catch (const EGameError& e) {
    err += std::string("savedump: ") + e.what() + "\n";
    return 1;
  }
  TScratchState scratch;
  std::string text, damage;
  int status = 0;
  if (rest.size() == 1) {
    out += rest[0] + ": " + std::to_string(file.size()) + " bytes\n";
    text = Overview(file, scratch, damage);
  } else {
    bool found = false;
    text = OneChunk(file, id, scratch, damage, found);
    // If the file could not be split, the chunk may still be there, so the damage is reported
    // instead.
    if (!found && damage.empty()) {
      err += "savedump: the file has no chunk " + rest[1] + "\n";
      status = 1;
    }
  }
  // Runs even after a failure, so whatever was read before the damage still reaches the user.
  out += raw ? text : dumptext::ToUtf8(text);
  if (!damage.empty()) {
    // The program's own messages are UTF-8 already.
    out += "damaged: " + damage + "\n";
    status = 1;
  }
  return status;
}
