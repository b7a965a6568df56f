// Per-id byte sets of the database tables: resistance ranks, state and
// attribute flags, actor, class and terrain sets.
//
// Each set is stored as two chunks: an Integer count and a Block of bytes,
// entry k (from 0) standing for id k + 1. The count and the block's length
// can disagree in a damaged file, so an entry is read only below both; any
// other id reads as the set's default (rank 2, flag 0, "allowed" 1 ...).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace idbyteset {

// The stored byte of a 1-based id, or Default outside the set.
inline uint8_t At(const std::vector<uint8_t>& Block, int32_t Count, int32_t Id, uint8_t Default) {
  if (Id < 1 || Id > Count || static_cast<size_t>(Id) > Block.size()) return Default;
  return Block[static_cast<size_t>(Id - 1)];
}

// The set becomes N entries (none for N <= 0); new entries are Fill.
inline void Resize(std::vector<uint8_t>& Block, int32_t& Count, int32_t N, uint8_t Fill) {
  if (N < 0) N = 0;
  Block.resize(static_cast<size_t>(N), Fill);
  Count = N;
}

// Before a save: the set is kept no longer than Limit entries (the size of
// the table its ids name; a negative Limit sets no bound) and then cut after
// its last entry that is not Default, so a set never stores trailing
// defaults and saving twice gives the same bytes. Count follows the block.
inline void Trim(std::vector<uint8_t>& Block, int32_t& Count, uint8_t Default, int32_t Limit) {
  size_t n = std::min(Block.size(), static_cast<size_t>(std::max(Count, 0)));
  if (Limit >= 0 && n > static_cast<size_t>(Limit)) n = static_cast<size_t>(Limit);
  while (n > 0 && Block[n - 1] == Default) --n;
  Block.resize(n);
  Count = static_cast<int32_t>(n);
}

}  // namespace idbyteset
