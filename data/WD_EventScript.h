// Event scripts: lines, the list, and the base of every record that holds one.
//
// Stored form of a script (a data block, a copy, the save file): lines one
// after another, each Code, Indent (varints), Text (varint length + bytes),
// ArgCount (varint) and ArgCount varint arguments. No count in front and no
// terminator: decoding runs to the block's end. The editor ends every script
// with a line of code 0 (00 00 00 00), which the interpreter relies on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

class TWukEventScriptLine {
 public:
  int32_t Code = 0;    // 0 ends the script
  int32_t Indent = 0;  // nesting depth, 0 at top level
  std::string Text;
  std::vector<int32_t> Args;

  int32_t ArgCount() const { return static_cast<int32_t>(Args.size()); }
  // The argument at a 0-based index; 0 for any index outside the arguments
  // (optional trailing arguments rely on it).
  int32_t Arg(int32_t Index) const {
    return (Index >= 0 && Index < ArgCount()) ? Args[static_cast<size_t>(Index)] : 0;
  }
  // Stores only inside 0..ArgCount-1.
  void SetArg(int32_t Index, int32_t Value) {
    if (Index >= 0 && Index < ArgCount()) Args[static_cast<size_t>(Index)] = Value;
  }
  // New arguments are 0; N <= 0 leaves none.
  void SetArgCount(int32_t N) { Args.resize(N > 0 ? static_cast<size_t>(N) : 0); }
};

class TWukEventScriptList {
 public:
  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  // EListError outside the list.
  const TWukEventScriptLine& LineAt(int32_t Index) const;
  TWukEventScriptLine& LineAt(int32_t Index);
  void Add(TWukEventScriptLine Line) { lines_.push_back(std::move(Line)); }
  void Clear() { lines_.clear(); }
  // Decode: from the position to the stream's end. A line cut short, or an
  // argument count beyond what the rest could hold, raises EReadError.
  void LoadFromStream(TStream& Stream);
  // Encode.
  void SaveToStream(TStream& Stream) const;
  // Deep copy, equal to encoding the source and decoding it here. The copy
  // shares nothing with the source.
  void Assign(const TWukEventScriptList& Source);

  std::vector<uint8_t> Encode() const;
  void Decode(const uint8_t* Bytes, int64_t Count);

  const std::vector<TWukEventScriptLine>& Lines() const { return lines_; }

 private:
  std::vector<TWukEventScriptLine> lines_;
};

// Base of the records that hold a script: map event pages (chunks 51/52),
// battle-event pages (11/12) and common events (21/22). A derived class
// declares the two chunks itself, size first:
//
//   case 51: DefineInteger(Desc, ScriptSize, 4); break;
//   case 52: DefineBlock(Desc, ScriptData, ScriptSize); break;
//
// and its Clear calls TWukBaseEventPageItem::Clear().
//
// The default size is 4 (one end line) everywhere, so a page with only the
// end line writes no size chunk.
class TWukBaseEventPageItem : public TCatalogItem {
 public:
  explicit TWukBaseEventPageItem(int32_t ID) : TCatalogItem(ID) { TWukBaseEventPageItem::Clear(); }

  int32_t ScriptSize = 4;
  std::vector<uint8_t> ScriptData;
  TWukEventScriptList Script;  // the decoded script; the interpreter reads only this

  // Name := "", ScriptSize := 4, ScriptData := 00 00 00 00, Script := one end line.
  void Clear() override;
  // The chunk reader, then ScriptData decoded into Script (at most ScriptSize
  // bytes and never past the block).
  void LoadFromStream(TStream& Stream) override;
  // Script encoded into ScriptData and ScriptSize, then the chunk writer.
  void SaveToStream(TStream& Stream) override;

  // Decodes ScriptData into Script as LoadFromStream does.
  void DecodeScript();
  // Encodes Script into ScriptData and ScriptSize.
  void EncodeScript();
};
