// Builds record streams byte by byte for the table tests, from the stored
// format alone: chunk = varint ID, varint length, payload; 00 ends a record;
// a list is a varint count and then (varint ID, record) pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recbytes {

using Bytes = std::vector<uint8_t>;

// Seven bits a byte, most significant group first, bit 7 on all but the last.
inline Bytes VarInt(uint32_t v) {
  Bytes groups;
  do {
    groups.insert(groups.begin(), static_cast<uint8_t>(v & 0x7F));
    v >>= 7;
  } while (v != 0);
  for (size_t i = 0; i + 1 < groups.size(); ++i) groups[i] |= 0x80;
  return groups;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class Record {
 public:
  // Any payload.
  Record& Raw(int32_t id, const Bytes& payload) {
    Append(VarInt(static_cast<uint32_t>(id)));
    Append(VarInt(static_cast<uint32_t>(payload.size())));
    Append(payload);
    return *this;
  }
  // Integer: the length byte is the varint's own size.
  Record& Int(int32_t id, int32_t value) { return Raw(id, VarInt(static_cast<uint32_t>(value))); }
  Record& Str(int32_t id, const std::string& s) { return Raw(id, Bytes(s.begin(), s.end())); }
  Record& Byte(int32_t id, uint8_t b) { return Raw(id, Bytes{b}); }
  Bytes End() const {
    Bytes out = bytes_;
    out.push_back(0);
    return out;
  }

 private:
  void Append(const Bytes& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  Bytes bytes_;
};

// A list stream of (ID, record bytes).
inline Bytes List(const std::vector<std::pair<int32_t, Bytes>>& items) {
  Bytes out = VarInt(static_cast<uint32_t>(items.size()));
  for (const auto& [id, rec] : items) {
    Bytes i = VarInt(static_cast<uint32_t>(id));
    out.insert(out.end(), i.begin(), i.end());
    out.insert(out.end(), rec.begin(), rec.end());
  }
  return out;
}

// The chunk IDs of a record stream in the order written (stops at the 00).
inline std::vector<int32_t> ChunkIds(const Bytes& rec) {
  std::vector<int32_t> ids;
  size_t at = 0;
  auto varint = [&] {
    uint32_t v = 0;
    while (at < rec.size()) {
      const uint8_t b = rec[at++];
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) break;
    }
    return v;
  };
  while (at < rec.size()) {
    const uint32_t id = varint();
    if (id == 0) break;
    ids.push_back(static_cast<int32_t>(id));
    at += varint();
  }
  return ids;
}

}  // namespace recbytes
