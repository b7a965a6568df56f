// What the live map asks of the event interpreter.
//
// The live events are started by the party, by a touch or by themselves and
// only mark themselves started; the main interpreter takes a started event,
// runs its page script and clears the mark when the script ends. An event
// whose page runs in parallel owns an interpreter of its own, which the
// event starts and steps once a frame through TWukgEventScripter.
//
// How the interpreter plugs in: it implements TScriptLink (the main
// interpreter's state, the common events' auto-start, a factory of the
// parallel interpreters) and sets TGameState::Scripts to it. Each live event
// asks NewEventScripter() for its parallel interpreter when it is created;
// the interpreter saved with the event (chunk 108 of the event's record) is
// that object's record. Without a link no script runs: nothing is reported
// running, no common event is due, and each event's chunk 108 is kept byte
// for byte, so saves round-trip unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/Catalog.h"

class TWukEventScriptList;

// The parallel interpreter of one live map event. Its record is saved inside
// the event's; Clear empties it (a page change clears it).
class TWukgEventScripter : public TCatalogBaseItem {
 public:
  // At least one frame is held.
  virtual bool IsRunning() const = 0;
  // Clears the interpreter and pushes a copy of Script for the event.
  virtual void StartScript(int32_t EventId, const TWukEventScriptList& Script) = 0;
  // One pass of the parallel driver for this frame.
  virtual void UpdateParallel() = 0;
};

class TScriptLink {
 public:
  virtual ~TScriptLink() = default;

  // The main interpreter runs an event script (it holds a frame).
  virtual bool MainScriptRunning() const = 0;
  // A common event's auto-start is due, so the party waits for it.
  virtual bool CommonEventAutoStartDue() const = 0;
  // A new, empty parallel interpreter for a live event.
  virtual std::unique_ptr<TWukgEventScripter> NewEventScripter() = 0;
  // The party has been put on another map and the live events were made
  // anew: no frame may go on naming an event of the old map.
  virtual void PartyChangedMap() = 0;
};

// The interpreter of an event while no interpreter is linked: it never runs
// and keeps the bytes of its saved record as they were read.
class TWukgKeptScripter : public TWukgEventScripter {
 public:
  bool IsRunning() const override { return false; }
  void StartScript(int32_t, const TWukEventScriptList&) override {}
  void UpdateParallel() override {}

  void DescribeField(int32_t, TCatalogVarData&, bool) override {}
  void Clear() override { bytes_.clear(); }
  // The whole record as it stands in the stream, up to the stream's end (a
  // nested record reads inside its payload).
  void LoadFromStream(TStream& Stream) override;
  // The bytes read, or the empty record.
  void SaveToStream(TStream& Stream) override;

 private:
  std::vector<uint8_t> bytes_;
};
