/*
 * Resets, describes, loads and saves the battle animation table and its nested frames, cells and
 * timings. Each Clear sets the defaults, and each DescribeField ties chunk IDs to fields for the
 * inherited record code. An animation also caches its record bytes in RawData, and NeedsParse
 * decides whether loading and saving may use them. The table's LoadFromStream keeps items between
 * loads so that this cache can pay off, while LoadItem and SaveItem bypass it.
 */
#include "data/WD_Animation.h"

#include <cstring>

// ---- TWukAnimationCellItem ----

void TWukAnimationCellItem::Clear() {
  TCatalogItem::Clear();
  Visible = 1;
  CellIndex = 0;
  X = 0;
  Y = 0;
  Zoom = 100;
  Red = 100;
  Green = 100;
  Blue = 100;
  Saturation = 100;
  Transparency = 0;
}

// The defaults given here equal the values Clear sets; change both together. An ID without a case
// leaves Desc as it came.
void TWukAnimationCellItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineBoolean(Desc, Visible, 1);
      break;
    case 2:
      DefineInteger(Desc, CellIndex, 0);
      break;
    case 3:
      DefineInteger(Desc, X, 0);
      break;
    case 4:
      DefineInteger(Desc, Y, 0);
      break;
    case 5:
      DefineInteger(Desc, Zoom, 100);
      break;
    case 6:
      DefineInteger(Desc, Red, 100);
      break;
    case 7:
      DefineInteger(Desc, Green, 100);
      break;
    case 8:
      DefineInteger(Desc, Blue, 100);
      break;
    case 9:
      DefineInteger(Desc, Saturation, 100);
      break;
    case 10:
      DefineInteger(Desc, Transparency, 0);
      break;
  }
}

// ---- TWukAnimationPatternItem ----

void TWukAnimationPatternItem::Clear() {
  TCatalogItem::Clear();
  Cells.Clear();
}

void TWukAnimationPatternItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineList(Desc, Cells);
      break;
  }
}

// ---- TWukAnimationTimingItem ----

void TWukAnimationTimingItem::Clear() {
  TCatalogItem::Clear();
  Frame = 0;
  Sound.Clear();
  FlashScope = 0;
  FlashRed = 31;
  FlashGreen = 31;
  FlashBlue = 31;
  FlashStrength = 31;
  Shake = 0;
}

void TWukAnimationTimingItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineInteger(Desc, Frame, 0);
      break;
    case 2:
      DefineRecord(Desc, Sound);
      break;
    case 3:
      DefineFixed(Desc, FlashScope);
      break;
    case 4:
      DefineInteger(Desc, FlashRed, 31);
      break;
    case 5:
      DefineInteger(Desc, FlashGreen, 31);
      break;
    case 6:
      DefineInteger(Desc, FlashBlue, 31);
      break;
    case 7:
      DefineInteger(Desc, FlashStrength, 31);
      break;
    case 8:
      DefineInteger(Desc, Shake, 0);
      break;
  }
}

// ---- TWukAnimationItem ----

void TWukAnimationItem::Clear() {
  TCatalogItem::Clear();
  SheetName.clear();
  LargeCells = 0;
  Timings.Clear();
  Scope = 0;
  Position = 2;
  // A new or cleared animation starts with 20 frames, not with an empty list.
  Frames.SetCount(20);
  // RawData keeps its old bytes here, so the flag must be raised to stop them from being matched
  // or written for the cleared item.
  NeedsParse = true;
}

void TWukAnimationItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineString(Desc, SheetName, true);
      break;
    case 3:
      DefineBoolean(Desc, LargeCells, 0);
      break;
    case 6:
      DefineList(Desc, Timings);
      break;
    case 9:
      DefineFixed(Desc, Scope);
      break;
    case 10:
      DefineFixed(Desc, Position);
      break;
    case 12:
      DefineList(Desc, Frames);
      break;
  }
}

namespace {

// Whether the stream holds exactly these bytes at its position (the position is kept).
bool NextBytesAre(TStream& stream, const std::vector<uint8_t>& bytes) {
  const int64_t n = static_cast<int64_t>(bytes.size());
  // Empty bytes never match, so an item without a cached record is parsed even if NeedsParse is
  // clear.
  if (n == 0 || stream.Remaining() < n) return false;
  const int64_t at = stream.Position();
  if (const uint8_t* mem = stream.Memory()) return std::memcmp(mem + at, bytes.data(), bytes.size()) == 0;
  std::vector<uint8_t> next(bytes.size());
  stream.ReadBuffer(next.data(), n);
  stream.SetPosition(at);
  return next == bytes;
}

}  // namespace

void TWukAnimationItem::LoadFromStream(TStream& Stream) {
  // A record already parsed is skipped only when its bytes are really the
  // same; a changed record is parsed again.
  if (!NeedsParse && NextBytesAre(Stream, RawData)) {
    Stream.SetPosition(Stream.Position() + static_cast<int64_t>(RawData.size()));
    return;
  }
  // The length of a record is known only after parsing it, so the parse runs first, then the
  // stream goes back to start and the same bytes are copied into RawData. That copy leaves the
  // position at the end of the record again.
  const int64_t start = Stream.Position();
  TCatalogItem::LoadFromStream(Stream);
  const int64_t end = Stream.Position();
  RawData.resize(static_cast<size_t>(end - start));
  Stream.SetPosition(start);
  Stream.ReadBuffer(RawData.data(), end - start);
  // Lowered last, so a parse that throws leaves the flag raised and the next load parses again.
  NeedsParse = false;
}

// While NeedsParse is clear the cached bytes are written, not the fields. Code that changes a
// field must raise the flag first, or the change is not saved.
void TWukAnimationItem::SaveToStream(TStream& Stream) {
  if (NeedsParse) {
    TMemoryStream record;
    TCatalogItem::SaveToStream(record);
    RawData = std::move(record.Bytes());
    NeedsParse = false;
  }
  Stream.Write(RawData.data(), static_cast<int64_t>(RawData.size()));
}

// ---- TWukAnimation ----

void TWukAnimation::LoadItem(int32_t Index, TStream& Stream) {
  TWukAnimationItem& item = *ItemAt(Index);
  item.NeedsParse = true;
  item.LoadFromStream(Stream);
  // Raised again so that a later load or save works from the fields, which may change after this
  // call, and not from the cached bytes.
  item.NeedsParse = true;
}

void TWukAnimation::SaveItem(int32_t Index, TStream& Stream) {
  TWukAnimationItem& item = *ItemAt(Index);
  item.NeedsParse = true;
  item.SaveToStream(Stream);
  item.NeedsParse = true;
}

void TWukAnimation::LoadFromStream(TStream& Stream) {
  // Whole or nothing, like every list; but the items already held are kept.
  struct EmptyUnlessDone {
    TCatalog& list;
    bool done = false;
    // Runs on every way out: if a read throws before done is set, the half-loaded list is emptied.
    ~EmptyUnlessDone() {
      if (!done) list.Clear();
    }
  } guard{*this};
  // Only the surplus at the end goes; an item the stream does not name stays
  // (the animation a reset leaves is still there beside those loaded).
  const int32_t n = ReadVarInt(Stream);
  while (Count() > 0 && Count() > n) Items.pop_back();
  // A zero or negative n has emptied the list above and reads nothing here. Removal goes by
  // position, not ID: with 1, 2, 3 held and 2, 3, 4 in the stream, nothing is popped and the list
  // ends with four items.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = ReadVarInt(Stream);
    // The ID is read outside the item, so RawData starts after it and the comparison covers the
    // record alone.
    ItemAt(GetOrCreateIndex(id))->LoadFromStream(Stream);
  }
  guard.done = true;
}
