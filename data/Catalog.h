// The chunked record container shared by every data file and the save file.
//
// A record is a sequence of chunks (varint ID 1..999, varint length, payload)
// ended by one 00 byte; a list is a varint count and then (varint ID, record)
// pairs. A record class declares each field once, in DescribeField; the one
// reader and the one writer below serve every class.
//
// How a record class declares its fields (hold it beside the field table):
//
//   class TWukFooItem : public TCatalogItem {
//    public:
//     explicit TWukFooItem(int32_t ID) : TCatalogItem(ID) { Clear(); }
//     int32_t Power;              // 11 Integer, default 10
//     uint8_t Enabled;            // 12 Boolean, default 1 (a byte: a stored 2 stays 2)
//     uint8_t Scope;              // 13 Fixed, 1 byte, default 0
//     int16_t Rates[6];           // 14 Fixed, 12 bytes (copied byte for byte, little-endian)
//     int32_t FlagCount;          // 15 Integer, default 0
//     std::vector<uint8_t> Flags; // 16 Block of FlagCount bytes
//     double Speed;               // 17 Double, default 1.5
//     TWukBarList Bars;           // 21 List (a TCatalogOf<...>, owned by value)
//     TWukMusic Music;            // 22 Record (owned by value)
//
//     void Clear() override {
//       TCatalogItem::Clear();  // Name := ""
//       Power = 10; Enabled = 1; Scope = 0; std::memset(Rates, 0, sizeof Rates);
//       FlagCount = 0; Flags.clear(); Speed = 1.5; Bars.Clear(); Music.Clear();
//     }
//     void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override {
//       switch (ID) {
//         case 1:  DefineString(Desc, Name, true); break;         // omitted when empty
//         case 11: DefineInteger(Desc, Power, 10); break;         // omitted when 10
//         case 12: DefineBoolean(Desc, Enabled, 1); break;        // omitted when 1
//         case 13: DefineFixed(Desc, Scope); break;               // 1 byte, always written
//         case 14: DefineFixed(Desc, Rates); break;               // 12 bytes
//         case 15: DefineInteger(Desc, FlagCount, 0); break;
//         case 16: DefineBlock(Desc, Flags, FlagCount); break;    // FlagCount bytes
//         case 17: DefineDouble(Desc, Speed, 1.5); break;
//         case 21: DefineList(Desc, Bars); break;
//         case 22: DefineRecord(Desc, Music); break;
//       }  // every other ID stays None: skipped when read, never written
//     }
//   };
//
//   class TWukFoo : public TCatalogOf<TWukFooItem> {   // the table
//    public:
//     TWukFoo() : TCatalogOf("指定了无效的某某。") {}     // ItemById's message
//   };
//
// Rules a record class keeps:
//   - The constructor ends with Clear(); Clear() sets every field to the
//     default of its table (a class with Name calls TCatalogItem::Clear()).
//   - DescribeField only fills the descriptor; it changes nothing in the
//     record. An ID that the writer may write is also described when Reading
//     is true, whatever the record's values (the writer asks only the IDs the
//     reader knows). An ID may be left out while writing (Reading false) so
//     that its chunk is omitted.
//   - Lists and nested records are members held by value; they live as long
//     as the record.
//   - A Block field writes min(Size, the block's length) bytes and reads as
//     many as its chunk carries; keep its count chunk separately and never
//     index the block past its length.
//
// Reading (LoadFromStream): Clear(), then chunk by chunk in any order; a
// chunk that occurs twice keeps the later value; unknown IDs, Fixed chunks of
// another length than Size, Boolean chunks not of length 1 and Double chunks
// not of length 8 are skipped; after every chunk the reader moves to the
// payload start plus the chunk length. A negative chunk length, or a String
// or Block longer than the bytes that remain, raises EReadError before
// anything is allocated. A nested List or Record reads inside its payload:
// one that runs past its payload raises EReadError.
//
// Writing (SaveToStream): ascending IDs; Integer omitted when equal to its
// default, String when SkipEmpty and empty, Boolean when the byte equals its
// default, Double when equal to its default (a NaN on either side counts as
// equal); Fixed, Block, List and Record always written. A record with nothing
// to write is the single byte 00.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/StreamUtils.h"
#include "media/GameErrors.h"

class TCatalog;
class TCatalogBaseItem;

// FieldKind codes of the descriptor.
enum TFieldKind : uint8_t {
  fkInteger = 0,  // int32_t
  fkFixed = 1,    // Size bytes inside the record
  fkBlock = 2,    // std::vector<uint8_t>, Size bytes written
  fkString = 3,   // std::string (bytes in the game's code page)
  fkList = 4,     // TCatalog
  fkRecord = 5,   // TCatalogBaseItem
  fkBoolean = 6,  // uint8_t
  fkDouble = 7,   // double
  fkNone = 8,     // no field for this ID
};

// The descriptor a record fills for one chunk ID. Data points at the field
// itself (for List and Record: at the owned object, as a TCatalog* or a
// TCatalogBaseItem*; for Block: at the std::vector<uint8_t>).
struct TCatalogVarData {
  uint8_t Kind = fkNone;
  void* Data = nullptr;
  int32_t Size = 0;
  int32_t IntDefault = 0;
  uint8_t BoolDefault = 0;
  double DoubleDefault = 0.0;
  uint8_t SkipEmpty = 0;
};

// The Define operations. Each sets only the members it names.
// DefineField: Fixed, Block, List and Record (and Integer, whose default then
// is 2147483647); Data as described above.
void DefineField(TCatalogVarData& Desc, uint8_t Kind, void* Data, int32_t Size);
void DefineInteger(TCatalogVarData& Desc, int32_t& Data, int32_t Default);
void DefineBoolean(TCatalogVarData& Desc, uint8_t& Data, uint8_t Default);
void DefineDouble(TCatalogVarData& Desc, double& Data, double Default);
void DefineString(TCatalogVarData& Desc, std::string& Data, bool SkipEmpty);

// Typed forms of DefineField.
void DefineFixed(TCatalogVarData& Desc, void* Data, int32_t Size);
template <class T>
void DefineFixed(TCatalogVarData& Desc, T& Data) {
  static_assert(std::is_trivially_copyable_v<T>, "a Fixed field is plain bytes");
  DefineFixed(Desc, static_cast<void*>(&Data), static_cast<int32_t>(sizeof(T)));
}
void DefineBlock(TCatalogVarData& Desc, std::vector<uint8_t>& Data, int32_t Size);
void DefineBlock(TCatalogVarData& Desc, std::vector<uint8_t>& Data);  // Size: the whole block
void DefineList(TCatalogVarData& Desc, TCatalog& List);
void DefineRecord(TCatalogVarData& Desc, TCatalogBaseItem& Record);

// The record base.
class TCatalogBaseItem {
 public:
  TCatalogBaseItem() = default;
  virtual ~TCatalogBaseItem() = default;
  TCatalogBaseItem(const TCatalogBaseItem&) = delete;
  TCatalogBaseItem& operator=(const TCatalogBaseItem&) = delete;

  virtual void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) = 0;
  virtual void Clear() {}
  // Copy by serialisation: exactly what a save and a reload would give. It
  // runs Source's SaveToStream, so a writer with side effects acts on Source.
  virtual void Assign(TCatalogBaseItem& Source);
  virtual void LoadFromStream(TStream& Stream);
  virtual void SaveToStream(TStream& Stream);

  // The record stream as bytes, and back.
  std::vector<uint8_t> SaveToBytes();
  void LoadFromBytes(const std::vector<uint8_t>& Bytes);
};

// A record that lives in a TCatalog.
class TCatalogItem : public TCatalogBaseItem {
 public:
  explicit TCatalogItem(int32_t ID = 0) : ID(ID) {}
  int32_t ID;
  std::string Name;  // chunk 1 in the classes that store it
  void Clear() override { Name.clear(); }
  virtual void SetID(int32_t NewID) { ID = NewID; }
};

// The item class of a list: creates an item with an ID (its constructor sets
// the ID, builds the owned objects and calls Clear).
using TCatalogItemClass = std::unique_ptr<TCatalogItem> (*)(int32_t ID);
template <class T>
std::unique_ptr<TCatalogItem> CreateCatalogItem(int32_t ID) {
  return std::make_unique<T>(ID);
}

// An owning list of items in ascending order of unique IDs.
class TCatalog {
 public:
  explicit TCatalog(TCatalogItemClass ItemClass);
  virtual ~TCatalog();
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;

  virtual void LoadItem(int32_t Index, TStream& Stream);
  virtual void SaveItem(int32_t Index, TStream& Stream);
  // Clear, then every source item copied (item Assign) under its ID.
  virtual void Assign(TCatalog& Source);
  // Whole or nothing: on any error the list is emptied and the error raised again.
  virtual void LoadFromStream(TStream& Stream);
  virtual void SaveToStream(TStream& Stream);

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // nullptr at or past Count; a negative index raises EListError.
  TCatalogItem* ItemAt(int32_t Index) const;
  TCatalogItem* Find(int32_t ID) const;
  TCatalogItem* GetOrCreate(int32_t ID);
  // A new item with the last ID + 1 (1 for an empty list), at the end.
  TCatalogItem* Append();
  // Removes the item and lowers by one the ID of every item after it.
  void Delete(int32_t ID);
  // Exactly the new items 1..N (empty for N <= 0).
  void SetCount(int32_t N);
  void Clear();

  TCatalogItemClass ItemClass() const { return itemClass_; }
  const std::vector<std::unique_ptr<TCatalogItem>>& AllItems() const { return Items; }

  // The list stream as bytes, and back.
  std::vector<uint8_t> SaveToBytes();
  void LoadFromBytes(const std::vector<uint8_t>& Bytes);

 protected:
  // Index of the item with this ID, created and inserted when missing.
  int32_t GetOrCreateIndex(int32_t ID);
  // Every new item of the list comes from here: the item class's, unless a
  // list whose items need more than an ID makes them itself.
  virtual std::unique_ptr<TCatalogItem> NewItem(int32_t ID) { return itemClass_(ID); }
  std::vector<std::unique_ptr<TCatalogItem>> Items;

 private:
  TCatalogItemClass itemClass_;
};

// A table of items of class T with its typed accessors. InvalidMessage is the
// text ItemById and ItemByIndex raise (as EGameError) on a miss.
template <class T>
class TCatalogOf : public TCatalog {
 public:
  explicit TCatalogOf(const char* InvalidMessage = "")
      : TCatalog(&CreateCatalogItem<T>), invalidMessage_(InvalidMessage) {}

  T* ItemAt(int32_t Index) const { return static_cast<T*>(TCatalog::ItemAt(Index)); }
  T* Find(int32_t ID) const { return static_cast<T*>(TCatalog::Find(ID)); }
  T* GetOrCreate(int32_t ID) { return static_cast<T*>(TCatalog::GetOrCreate(ID)); }
  T* Append() { return static_cast<T*>(TCatalog::Append()); }

  // Never null: a missing ID raises the table's message.
  T& ItemById(int32_t ID) const {
    T* item = Find(ID);
    if (!item) throw EGameError(invalidMessage_);
    return *item;
  }
  // A negative index is the list's index error (ItemAt), one past the end
  // the table's message.
  T& ItemByIndex(int32_t Index) const {
    T* item = ItemAt(Index);
    if (!item) throw EGameError(invalidMessage_);
    return *item;
  }
  const char* InvalidMessage() const { return invalidMessage_; }

  // for (T* item : table) ...
  class iterator {
   public:
    using Base = std::vector<std::unique_ptr<TCatalogItem>>::const_iterator;
    explicit iterator(Base it) : it_(it) {}
    T* operator*() const { return static_cast<T*>(it_->get()); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return it_ != o.it_; }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    Base it_;
  };
  iterator begin() const { return iterator(Items.begin()); }
  iterator end() const { return iterator(Items.end()); }

 private:
  const char* invalidMessage_;
};
