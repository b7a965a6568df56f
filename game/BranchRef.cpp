/*
 * Looks the branch byte up afresh at each read or write, so once the owner or frame is gone there
 * is no stale pointer to follow.
 */
#include "game/BranchRef.h"

uint8_t* TBranchRef::Resolve() const {
  if (indent_ < 0) return nullptr;
  const std::shared_ptr<TBranchOwner*> owner = owner_.lock();
  return owner ? (*owner)->BranchByte(frameId_, indent_) : nullptr;
}

void TBranchRef::Write(uint8_t value) const {
  if (uint8_t* byte = Resolve()) *byte = value;
}

std::optional<uint8_t> TBranchRef::Read() const {
  if (const uint8_t* byte = Resolve()) return *byte;
  return std::nullopt;
}
