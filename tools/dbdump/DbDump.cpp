/*
 * Prints a game database as text: given only a path, it lists the parts and their rows, and given
 * a part, it dumps one record's fields. The arguments are checked in full before the database is
 * read. The parts are then reached through the static TWukDataBase::Parts, so the listing is built
 * while the local database object is alive. The text is gathered in one string and added to out at
 * the very end, so a run that returns an error status leaves out unchanged.
 */
#include "tools/dbdump/DbDump.h"

#include <cstdint>
#include <string_view>

#include "data/CatalogDump.h"
#include "data/DataBaseObj.h"
#include "media/GameErrors.h"
#include "platform/fs/path_resolver.h"
#include "tools/dumptext/DumpText.h"

namespace {

// The words a person types for each part, by part ID.
struct PartName {
  int32_t ID;
  const char* Word;
};
constexpr PartName kPartNames[] = {
    {11, "actor"},       {30, "class"},       {12, "skill"},     {13, "item"},   {14, "enemy"},
    {15, "troop"},       {16, "terrain"},     {17, "attribute"}, {18, "state"},  {19, "animation"},
    {20, "tileset"},     {21, "terms"},       {22, "system"},    {23, "switch"}, {24, "variable"},
    {25, "commonevent"}, {32, "battleranim"}, {29, "battle"},
};

const char* WordOf(int32_t id) {
  for (const PartName& p : kPartNames)
    if (p.ID == id) return p.Word;
  return "?";
}

const char* const kUsage =
    "usage: dbdump [--raw] [--cp 936|932] <database file or game folder> [<part> [<id>]]\n"
    "parts: actor class skill item enemy troop terrain attribute state animation tileset\n"
    "       terms system switch variable commonevent battleranim battle (or the part ID)\n";

// Terms, system and battle settings are single records, the rest tables.
bool IsRecordPart(int32_t id) { return id == 21 || id == 22 || id == 29; }

// The part ID a word or number names, 0 for none.
int32_t PartId(const std::string& name) {
  // Text that is not a number becomes 0, which no entry in the table uses, so it can match only by
  // word. Both "actor" and "11" give 11, while "99" gives 0.
  int32_t id = 0;
  if (!dumptext::ParseInt(name, id)) id = 0;
  for (const PartName& p : kPartNames)
    if (name == p.Word || id == p.ID) return p.ID;
  return 0;
}

// The part of the database in being.
TWukDataBase::Part PartOf(int32_t id) {
  // A part with a List is a table and one without is a single record, reached through Record. An
  // ID that is not found gives a part with neither.
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);
  for (const auto& p : parts)
    if (p.ID == id) return p;
  return TWukDataBase::Part{0, nullptr, nullptr};
}

std::string Overview(const std::string& path, const TWukDataBase& db) {
  std::string out = path + ": " + std::to_string(db.LoadedSize) + " bytes\n";
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);
  for (const auto& p : parts) {
    out += std::string(WordOf(p.ID)) + " (part " + std::to_string(p.ID) + "): ";
    if (!p.List) {
      out += "a single record\n";
      continue;
    }
    out += std::to_string(p.List->Count()) + (p.List->Count() == 1 ? " row\n" : " rows\n");
    for (const auto& item : p.List->AllItems())
      out += "  " + std::to_string(item->ID) + " \"" + item->Name + "\"\n";
  }
  return out;
}

}  // namespace

int RunDbDump(const std::vector<std::string>& args, std::string& out, std::string& err) {
  bool raw = false;
  std::vector<std::string> rest;
  if (!dumptext::TakeTextOptions(args, "dbdump", kUsage, raw, rest, err)) return 2;
  if (rest.empty() || rest.size() > 3) {
    err += kUsage;
    return 2;
  }
  int32_t partId = 0;
  int32_t id = 0;
  if (rest.size() >= 2) {
    partId = PartId(rest[1]);
    if (partId == 0) {
      err += "dbdump: no part named " + rest[1] + "\n" + kUsage;
      return 2;
    }
    const bool table = !IsRecordPart(partId);
    // A table needs three words and a single record two: "actor" alone and "system 1" both fail
    // here. The row ID is parsed only when the count is right.
    if (table != (rest.size() == 3) || (rest.size() == 3 && !dumptext::ParseInt(rest[2], id))) {
      err += std::string("dbdump: ") + WordOf(partId) +
             (table ? " needs a row id\n" : " is a single record and takes no id\n");
      return 2;
    }
  }

  std::string path = rest[0];
  // A folder is replaced by the database file inside it; any other path is used as given.
  if (platform::DirectoryExists(path)) path = platform::ResolveIn(path, kDataBaseFileName);
  std::string text;
  try {
    TWukDataBase db;
    db.LoadFromFile(path);
    if (rest.size() == 1) {
      text = Overview(path, db);
    } else {
      const TWukDataBase::Part part = PartOf(partId);
      if (part.List) {
        TCatalogItem* item = part.List->Find(id);
        if (!item) {
          err +=
              std::string("dbdump: ") + WordOf(part.ID) + " " + std::to_string(id) + " is not in the file\n";
          return 1;
        }
        text = std::string(WordOf(part.ID)) + " " + std::to_string(id) + "\n" + DumpRecord(*item, 1);
      } else {
        text = std::string(WordOf(part.ID)) + "\n" + DumpRecord(*part.Record, 1);
      }
    }
  } catch (const EGameError& e) {
    // The program's own messages are UTF-8 already.
    err += "dbdump: " + path + ": " + e.what() + "\n";
    return 1;
  }
  // Only the listing is converted; messages go to err as they are.
  out += raw ? text : dumptext::ToUtf8(text);
  return 0;
}
