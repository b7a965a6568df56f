#include "data/WD_EventScript.h"

#include "media/GameErrors.h"

const TWukEventScriptLine& TWukEventScriptList::LineAt(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Index);
  return lines_[static_cast<size_t>(Index)];
}

TWukEventScriptLine& TWukEventScriptList::LineAt(int32_t Index) {
  if (Index < 0 || Index >= Count()) throw EListError(Index);
  return lines_[static_cast<size_t>(Index)];
}

namespace {

// Reads the stored lines straight from memory: the same values, errors and
// final position as reading them through the stream, without calls per byte.
class TScriptBytes {
 public:
  TScriptBytes(TStream& stream, const uint8_t* base)
      : stream_(stream), base_(base), at_(base + stream.Position()), end_(base + stream.Size()) {}
  // The stream is left where the reading stopped, on success and on error.
  ~TScriptBytes() { stream_.SetPosition(at_ - base_); }
  TScriptBytes(const TScriptBytes&) = delete;
  TScriptBytes& operator=(const TScriptBytes&) = delete;

  bool AtEnd() const { return at_ >= end_; }
  int32_t VarInt() {
    uint32_t value = 0;
    for (;;) {
      if (at_ >= end_) throw EReadError();
      const uint8_t b = *at_++;
      value = (value << 7) + (b & 0x7Fu);
      if (!(b & 0x80)) return static_cast<int32_t>(value);
    }
  }
  // A length that must fit in the bytes that remain.
  int32_t Length() {
    const int32_t n = VarInt();
    if (n < 0 || n > end_ - at_) throw EReadError();
    return n;
  }
  void Text(std::string& text) {
    const int32_t n = Length();
    text.assign(reinterpret_cast<const char*>(at_), static_cast<size_t>(n));
    at_ += n;
  }
  // The number of whole lines from here on, counted without reading them
  // into anything (a damaged line ends the count).
  size_t CountLines() const {
    const uint8_t* p = at_;
    auto varint = [&](uint32_t& value) {
      value = 0;
      for (;;) {
        if (p >= end_) return false;
        const uint8_t b = *p++;
        value = (value << 7) + (b & 0x7Fu);
        if (!(b & 0x80)) return true;
      }
    };
    size_t lines = 0;
    uint32_t v = 0;
    while (p < end_) {
      if (!varint(v) || !varint(v) || !varint(v) || v > static_cast<uint32_t>(end_ - p)) break;
      p += v;
      uint32_t args = 0;
      if (!varint(args)) break;
      bool whole = true;
      for (uint32_t i = 0; i < args && whole; ++i) whole = varint(v);
      if (!whole) break;
      ++lines;
    }
    return lines;
  }

 private:
  TStream& stream_;
  const uint8_t* base_;
  const uint8_t* at_;
  const uint8_t* end_;
};

}  // namespace

void TWukEventScriptList::LoadFromStream(TStream& Stream) {
  Clear();
  const uint8_t* mem = Stream.Memory();
  if (mem && Stream.Position() < Stream.Size()) {
    TScriptBytes bytes(Stream, mem);
    lines_.reserve(bytes.CountLines());
    while (!bytes.AtEnd()) {
      TWukEventScriptLine line;
      line.Code = bytes.VarInt();
      line.Indent = bytes.VarInt();
      bytes.Text(line.Text);
      // Every argument takes at least one byte: a count beyond the rest is damage.
      const int32_t n = bytes.Length();
      line.Args.resize(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) line.Args[static_cast<size_t>(i)] = bytes.VarInt();
      lines_.push_back(std::move(line));
    }
    return;
  }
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
