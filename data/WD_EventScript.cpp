#include "data/WD_EventScript.h"

const TWukEventScriptLine& TWukEventScriptList::LineAt(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Index);
  return lines_[static_cast<size_t>(Index)];
}

TWukEventScriptLine& TWukEventScriptList::LineAt(int32_t Index) {
  if (Index < 0 || Index >= Count()) throw EListError(Index);
  return lines_[static_cast<size_t>(Index)];
}

void TWukEventScriptList::LoadFromStream(TStream& Stream) {
  Clear();
  while (Stream.Position() < Stream.Size()) {
    TWukEventScriptLine line;
    line.Code = ReadVarInt(Stream);
    line.Indent = ReadVarInt(Stream);
    ReadVarString(Stream, line.Text);
    // Every argument takes at least one byte: a count beyond the rest is damage.
    int32_t n = ReadVarLength(Stream);
    line.Args.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) line.Args[static_cast<size_t>(i)] = ReadVarInt(Stream);
    lines_.push_back(std::move(line));
  }
}

void TWukEventScriptList::SaveToStream(TStream& Stream) const {
  for (const auto& line : lines_) {
    WriteVarInt(Stream, static_cast<uint32_t>(line.Code));
    WriteVarInt(Stream, static_cast<uint32_t>(line.Indent));
    WriteVarString(Stream, line.Text);
    WriteVarInt(Stream, static_cast<uint32_t>(line.ArgCount()));
    for (int32_t a : line.Args) WriteVarInt(Stream, static_cast<uint32_t>(a));
  }
}

std::vector<uint8_t> TWukEventScriptList::Encode() const {
  TMemoryStream s;
  SaveToStream(s);
  return std::move(s.Bytes());
}

void TWukEventScriptList::Decode(const uint8_t* Bytes, int64_t Count) {
  TMemoryView view(Bytes, Count);
  LoadFromStream(view);
}

// Every line survives an encode and a decode unchanged, so copying the lines
// gives exactly what going through the stored form would, without the bytes.
void TWukEventScriptList::Assign(const TWukEventScriptList& Source) {
  if (&Source == this) return;
  lines_ = Source.lines_;
}

// ---------------------------------------------------------------------------

void TWukBaseEventPageItem::Clear() {
  TCatalogItem::Clear();
  ScriptSize = 4;
  ScriptData.assign(4, 0);
  DecodeScript();
}

void TWukBaseEventPageItem::DecodeScript() {
  int64_t n = ScriptSize < 0 ? 0 : ScriptSize;
  if (n > static_cast<int64_t>(ScriptData.size())) n = static_cast<int64_t>(ScriptData.size());
  Script.Decode(ScriptData.data(), n);
}

void TWukBaseEventPageItem::EncodeScript() {
  ScriptData = Script.Encode();
  ScriptSize = static_cast<int32_t>(ScriptData.size());
}

void TWukBaseEventPageItem::LoadFromStream(TStream& Stream) {
  TCatalogItem::LoadFromStream(Stream);
  DecodeScript();
}

void TWukBaseEventPageItem::SaveToStream(TStream& Stream) {
  EncodeScript();
  TCatalogItem::SaveToStream(Stream);
}
