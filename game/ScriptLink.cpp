/*
 * Takes whatever the stream still holds as raw bytes and writes it back; a lone zero stands for
 * nothing kept.
 */
#include "game/ScriptLink.h"

void TWukgKeptScripter::LoadFromStream(TStream& Stream) {
  const int64_t n = Stream.Remaining();
  bytes_.resize(static_cast<size_t>(n));
  if (n > 0) Stream.ReadBuffer(bytes_.data(), n);
}

void TWukgKeptScripter::SaveToStream(TStream& Stream) {
  if (bytes_.empty()) {
    Stream.WriteByte(0);
    return;
  }
  Stream.Write(bytes_.data(), static_cast<int64_t>(bytes_.size()));
}
