#include "data/Catalog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "media/GameErrors.h"

// ---------------------------------------------------------------------------
// Define operations

void DefineField(TCatalogVarData& Desc, uint8_t Kind, void* Data, int32_t Size) {
  Desc.Kind = Kind;
  Desc.Data = Data;
  Desc.Size = Size;
  Desc.IntDefault = 2147483647;
}

void DefineInteger(TCatalogVarData& Desc, int32_t& Data, int32_t Default) {
  Desc.Kind = fkInteger;
  Desc.Data = &Data;
  Desc.Size = 0;
  Desc.IntDefault = Default;
}

void DefineBoolean(TCatalogVarData& Desc, uint8_t& Data, uint8_t Default) {
  Desc.Kind = fkBoolean;
  Desc.Data = &Data;
  Desc.Size = 1;
  Desc.BoolDefault = Default;
}

void DefineDouble(TCatalogVarData& Desc, double& Data, double Default) {
  Desc.Kind = fkDouble;
  Desc.Data = &Data;
  Desc.Size = 8;
  Desc.DoubleDefault = Default;
}

void DefineString(TCatalogVarData& Desc, std::string& Data, bool SkipEmpty) {
  Desc.Kind = fkString;
  Desc.Data = &Data;
  Desc.Size = 0;
  Desc.SkipEmpty = SkipEmpty ? 1 : 0;
}

void DefineFixed(TCatalogVarData& Desc, void* Data, int32_t Size) { DefineField(Desc, fkFixed, Data, Size); }

void DefineBlock(TCatalogVarData& Desc, std::vector<uint8_t>& Data, int32_t Size) {
  DefineField(Desc, fkBlock, &Data, Size);
}

void DefineBlock(TCatalogVarData& Desc, std::vector<uint8_t>& Data) {
  DefineField(Desc, fkBlock, &Data, static_cast<int32_t>(Data.size()));
}

void DefineList(TCatalogVarData& Desc, TCatalog& List) {
  DefineField(Desc, fkList, static_cast<void*>(static_cast<TCatalog*>(&List)), 0);
}

void DefineRecord(TCatalogVarData& Desc, TCatalogBaseItem& Record) {
  DefineField(Desc, fkRecord, static_cast<void*>(static_cast<TCatalogBaseItem*>(&Record)), 0);
}

// ---------------------------------------------------------------------------
// Record reader and writer

namespace {

constexpr int32_t kHighestFieldId = 999;

// Runs `load` on the payload [start, start + length) of `stream`, clamped to
// the bytes there are. In-memory streams are viewed, others copied.
template <class Load>
void ReadNested(TStream& stream, int64_t start, int64_t length, Load load) {
  int64_t avail = stream.Size() - start;
  if (avail < 0) avail = 0;
  int64_t n = length < avail ? length : avail;
  if (const uint8_t* mem = stream.Memory()) {
    TMemoryView view(mem + start, n);
    load(view);
  } else {
    TMemoryStream copy;
    copy.CopyFrom(stream, n);
    copy.SetPosition(0);
    load(copy);
  }
}

// The IDs a record class describes while reading, found once per class: the
// writer asks only these instead of all 999.
const std::vector<int32_t>& FindDescribedIds(TCatalogBaseItem& record) {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, std::vector<int32_t>> cache;
  std::type_index key(typeid(record));
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::vector<int32_t> ids;
  TCatalogVarData desc;
  for (int32_t id = 1; id <= kHighestFieldId; ++id) {
    desc.Kind = fkNone;
    record.DescribeField(id, desc, true);
    if (desc.Kind != fkNone) ids.push_back(id);
  }
  // Elements of an unordered_map stay where they are: the reference lasts.
  return cache.emplace(key, std::move(ids)).first->second;
}

// A small cache per thread in front of the shared one, so that writing a
// record takes no lock and no hashing of its type's name.
const std::vector<int32_t>& DescribedIds(TCatalogBaseItem& record) {
  struct Slot {
    const std::type_info* type = nullptr;
    const std::vector<int32_t>* ids = nullptr;
  };
  constexpr size_t kSlots = 64;
  thread_local Slot slots[kSlots];
  const std::type_info& type = typeid(record);
  Slot& slot = slots[(reinterpret_cast<uintptr_t>(&type) >> 4) % kSlots];
  if (slot.type != &type) {
    slot.ids = &FindDescribedIds(record);
    slot.type = &type;
  }
  return *slot.ids;
}

// Scratch streams for the payloads of nested lists and records, one per
// nesting depth, kept from one record to the next so that writing does not
// allocate a buffer per nested field. A buffer grown past kKeepBytes is
// given back after use.
class TScratch {
 public:
  TScratch() {
    Pool& pool = ThePool();
    if (pool.depth == pool.streams.size()) pool.streams.push_back(std::make_unique<TMemoryStream>());
    stream_ = pool.streams[pool.depth++].get();
    stream_->Clear();
  }
  ~TScratch() {
    if (stream_->Bytes().capacity() > kKeepBytes) stream_->Bytes() = std::vector<uint8_t>();
    --ThePool().depth;
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  TMemoryStream& Stream() { return *stream_; }

 private:
  static constexpr size_t kKeepBytes = 1 << 20;
  struct Pool {
    std::vector<std::unique_ptr<TMemoryStream>> streams;
    size_t depth = 0;
  };
  static Pool& ThePool() {
    thread_local Pool pool;
    return pool;
  }
  TMemoryStream* stream_;
};

bool DoubleOmitted(double value, double def) { return std::isnan(value) || std::isnan(def) || value == def; }

// The record reader, for any stream and, without a virtual call per value,
// for memory views (every nested payload is one).
template <class S>
void ReadRecord(TCatalogBaseItem& record, S& Stream) {
  TCatalogVarData desc;
  for (;;) {
    int32_t id = ReadVarInt(Stream);
    if (id == 0) return;
    int32_t length = ReadVarInt(Stream);
    // A negative length would move back onto this chunk and read it forever.
    if (length < 0) throw EReadError();
    int64_t start = Stream.Position();
    desc.Kind = fkNone;
    record.DescribeField(id, desc, true);
    switch (desc.Kind) {
      case fkInteger:
        *static_cast<int32_t*>(desc.Data) = ReadVarInt(Stream);
        break;
      case fkFixed:
        if (length == desc.Size) Stream.ReadBuffer(desc.Data, length);
        break;
      case fkBlock: {
        Stream.CheckAvailable(length);
        auto& block = *static_cast<std::vector<uint8_t>*>(desc.Data);
        block.resize(static_cast<size_t>(length));
        Stream.ReadBuffer(block.data(), length);
        break;
      }
      case fkString: {
        auto& text = *static_cast<std::string*>(desc.Data);
        if constexpr (std::is_same_v<S, TMemoryView>) {
          const char* p = reinterpret_cast<const char*>(Stream.Take(length));
          text.assign(p, static_cast<size_t>(length));
        } else {
          Stream.CheckAvailable(length);
          text.resize(static_cast<size_t>(length));
          Stream.ReadBuffer(text.data(), length);
        }
        break;
      }
      case fkList: {
        auto* list = static_cast<TCatalog*>(desc.Data);
        ReadNested(Stream, start, length, [list](TStream& s) { list->LoadFromStream(s); });
        break;
      }
      case fkRecord: {
        auto* rec = static_cast<TCatalogBaseItem*>(desc.Data);
        ReadNested(Stream, start, length, [rec](TStream& s) { rec->LoadFromStream(s); });
        break;
      }
      case fkBoolean:
        if (length == 1) Stream.ReadBuffer(desc.Data, 1);
        break;
      case fkDouble:
        if (length == 8) *static_cast<double*>(desc.Data) = Stream.ReadDoubleLE();
        break;
      default:
        break;
    }
    Stream.SetPosition(start + length);
  }
}

}  // namespace

void TCatalogBaseItem::LoadFromStream(TStream& Stream) {
  Clear();
  if (typeid(Stream) == typeid(TMemoryView)) ReadRecord(*this, static_cast<TMemoryView&>(Stream));
  else ReadRecord(*this, Stream);
}

void TCatalogBaseItem::SaveToStream(TStream& Stream) {
  TCatalogVarData desc;
  for (int32_t id : DescribedIds(*this)) {
    desc.Kind = fkNone;
    DescribeField(id, desc, false);
    switch (desc.Kind) {
      case fkInteger: {
        int32_t v = *static_cast<const int32_t*>(desc.Data);
        if (v == desc.IntDefault) break;
        WriteVarInt(Stream, static_cast<uint32_t>(id));
        WriteVarInt(Stream, static_cast<uint32_t>(v), true);
        break;
      }
      case fkFixed: {
        int32_t size = desc.Size < 0 ? 0 : desc.Size;
        WriteVarInt(Stream, static_cast<uint32_t>(id));
        WriteVarInt(Stream, static_cast<uint32_t>(size));
        Stream.Write(desc.Data, size);
        break;
      }
      case fkBlock: {
        const auto& block = *static_cast<const std::vector<uint8_t>*>(desc.Data);
        int64_t size = desc.Size < 0 ? 0 : desc.Size;
        if (size > static_cast<int64_t>(block.size())) size = static_cast<int64_t>(block.size());
        WriteVarInt(Stream, static_cast<uint32_t>(id));
        WriteVarInt(Stream, static_cast<uint32_t>(size));
        Stream.Write(block.data(), size);
        break;
      }
      case fkString: {
        const auto& text = *static_cast<const std::string*>(desc.Data);
        if (desc.SkipEmpty && text.empty()) break;
        WriteVarInt(Stream, static_cast<uint32_t>(id));
        WriteVarString(Stream, text);
        break;
      }
      case fkList:
      case fkRecord: {
        TScratch scratch;
        TMemoryStream& temp = scratch.Stream();
        if (desc.Kind == fkList) static_cast<TCatalog*>(desc.Data)->SaveToStream(temp);
        else static_cast<TCatalogBaseItem*>(desc.Data)->SaveToStream(temp);
        WriteVarInt(Stream, static_cast<uint32_t>(id));
        WriteVarInt(Stream, static_cast<uint32_t>(temp.Size()));
        Stream.Write(temp.Memory(), temp.Size());
        break;
      }
      case fkBoolean: {
        uint8_t b = *static_cast<const uint8_t*>(desc.Data);
        if (b == desc.BoolDefault) break;
        WriteVarInt(Stream, static_cast<uint32_t>(id));
        WriteVarInt(Stream, 1);
        Stream.WriteByte(b);
        break;
      }
      case fkDouble: {
        double v = *static_cast<const double*>(desc.Data);
        if (DoubleOmitted(v, desc.DoubleDefault)) break;
        WriteVarInt(Stream, static_cast<uint32_t>(id));
        WriteVarInt(Stream, 8);
        Stream.WriteDoubleLE(v);
        break;
      }
      default:
        break;
    }
  }
  Stream.WriteByte(0);
}

void TCatalogBaseItem::Assign(TCatalogBaseItem& Source) {
  TMemoryStream temp;
  Source.SaveToStream(temp);
  temp.SetPosition(0);
  LoadFromStream(temp);
}

std::vector<uint8_t> TCatalogBaseItem::SaveToBytes() {
  TMemoryStream s;
  SaveToStream(s);
  return std::move(s.Bytes());
}

void TCatalogBaseItem::LoadFromBytes(const std::vector<uint8_t>& Bytes) {
  TMemoryView view(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  LoadFromStream(view);
}

// ---------------------------------------------------------------------------
// TCatalog

TCatalog::TCatalog(TCatalogItemClass ItemClass) : itemClass_(ItemClass) {}

TCatalog::~TCatalog() { Clear(); }

void TCatalog::LoadItem(int32_t Index, TStream& Stream) {
  Items[static_cast<size_t>(Index)]->LoadFromStream(Stream);
}

void TCatalog::SaveItem(int32_t Index, TStream& Stream) {
  Items[static_cast<size_t>(Index)]->SaveToStream(Stream);
}

void TCatalog::Assign(TCatalog& Source) {
  if (&Source == this) return;
  Clear();
  for (const auto& item : Source.Items) GetOrCreate(item->ID)->Assign(*item);
}

void TCatalog::LoadFromStream(TStream& Stream) {
  // The items held before are kept aside and loaded again in place when the
  // stream holds their ID in turn: an item's reader clears it first, so a
  // kept item reads exactly as a new one would, without its allocations.
  // The others go when the list is read.
  std::vector<std::unique_ptr<TCatalogItem>> kept;
  kept.swap(Items);
  size_t next = 0;
  // A list is loaded whole or left empty, whatever stops the reading.
  struct EmptyUnlessDone {
    TCatalog& list;
    bool done = false;
    ~EmptyUnlessDone() {
      if (!done) list.Clear();
    }
  } guard{*this};
  auto read = [&](auto& stream) {
    const int32_t n = ReadVarInt(stream);
    // Every item takes two bytes at least (its ID and an empty record), so a
    // damaged count reserves no more than the payload could hold.
    if (n > 0) Items.reserve(static_cast<size_t>(std::min<int64_t>(n, stream.Remaining() / 2)));
    for (int32_t i = 0; i < n; ++i) {
      const int32_t id = ReadVarInt(stream);
      while (next < kept.size() && kept[next]->ID < id) ++next;
      if (next < kept.size() && kept[next]->ID == id && (Items.empty() || Items.back()->ID < id)) {
        Items.push_back(std::move(kept[next++]));
        LoadItem(Count() - 1, stream);
      } else {
        LoadItem(GetOrCreateIndex(id), stream);
      }
    }
  };
  if (typeid(Stream) == typeid(TMemoryView)) read(static_cast<TMemoryView&>(Stream));
  else read(Stream);
  guard.done = true;
}

void TCatalog::SaveToStream(TStream& Stream) {
  WriteVarInt(Stream, static_cast<uint32_t>(Count()));
  for (int32_t i = 0; i < Count(); ++i) {
    WriteVarInt(Stream, static_cast<uint32_t>(Items[static_cast<size_t>(i)]->ID));
    SaveItem(i, Stream);
  }
}

TCatalogItem* TCatalog::ItemAt(int32_t Index) const {
  if (Index < 0) throw EListError(Index);
  if (Index >= Count()) return nullptr;
  return Items[static_cast<size_t>(Index)].get();
}

// The list is always in ascending order of unique IDs, so a binary search
// gives what a scan from the front would.
TCatalogItem* TCatalog::Find(int32_t ID) const {
  if (Items.empty() || ID > Items.back()->ID) return nullptr;
  if (ID >= 1 && ID <= Count() && Items[static_cast<size_t>(ID - 1)]->ID == ID)
    return Items[static_cast<size_t>(ID - 1)].get();
  auto it =
      std::lower_bound(Items.begin(), Items.end(), ID,
                       [](const std::unique_ptr<TCatalogItem>& item, int32_t id) { return item->ID < id; });
  if (it != Items.end() && (*it)->ID == ID) return it->get();
  return nullptr;
}

int32_t TCatalog::GetOrCreateIndex(int32_t ID) {
  if (Items.empty() || ID > Items.back()->ID) {
    Items.push_back(NewItem(ID));
    return Count() - 1;
  }
  auto it =
      std::lower_bound(Items.begin(), Items.end(), ID,
                       [](const std::unique_ptr<TCatalogItem>& item, int32_t id) { return item->ID < id; });
  if ((*it)->ID == ID) return static_cast<int32_t>(it - Items.begin());
  it = Items.insert(it, NewItem(ID));
  return static_cast<int32_t>(it - Items.begin());
}

TCatalogItem* TCatalog::GetOrCreate(int32_t ID) {
  return Items[static_cast<size_t>(GetOrCreateIndex(ID))].get();
}

TCatalogItem* TCatalog::Append() {
  int32_t id = Items.empty() ? 1 : static_cast<int32_t>(static_cast<uint32_t>(Items.back()->ID) + 1u);
  Items.push_back(NewItem(id));
  return Items.back().get();
}

void TCatalog::Delete(int32_t ID) {
  auto it = std::find_if(Items.begin(), Items.end(), [ID](const auto& item) { return item->ID == ID; });
  if (it == Items.end()) return;
  it = Items.erase(it);
  for (; it != Items.end(); ++it) (*it)->SetID(static_cast<int32_t>(static_cast<uint32_t>((*it)->ID) - 1u));
}

void TCatalog::SetCount(int32_t N) {
  // Items 1..k already in place are cleared instead of made anew (every
  // item class clears to exactly the state of a new item).
  size_t keep = 0;
  while (keep < Items.size() && static_cast<int64_t>(keep) < N &&
         Items[keep]->ID == static_cast<int32_t>(keep) + 1)
    ++keep;
  Items.resize(keep);
  for (auto& item : Items) item->Clear();
  if (N > static_cast<int32_t>(keep)) Items.reserve(static_cast<size_t>(N));
  for (int32_t id = static_cast<int32_t>(keep) + 1; id <= N; ++id) Items.push_back(NewItem(id));
}

void TCatalog::Clear() {
  for (auto& item : Items) item.reset();
  Items.clear();
}

std::vector<uint8_t> TCatalog::SaveToBytes() {
  TMemoryStream s;
  SaveToStream(s);
  return std::move(s.Bytes());
}

void TCatalog::LoadFromBytes(const std::vector<uint8_t>& Bytes) {
  TMemoryView view(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  LoadFromStream(view);
}
