// The event interpreter's fuzz target, as a library its test runs in-process.
//
// An input is read as command lines: per line a code selector (a known
// command code, or after the selector 0xFF any code), an indent, an argument
// count and the arguments, each byte a small number or one of the edge values
// scripts meet (the integer limits, the character ids, the variable limits).
// The script runs on the main and on a parallel interpreter of a small game
// state for a number of frames; then the state is saved, loaded and saved
// again, and the two saves must be the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/WD_EventScript.h"

struct TScriptFixture;

namespace scriptfuzz {

// Frames each input runs: enough for a script to call, wait, loop and be
// saved with its frames and waits mid-way.
constexpr int kFrames = 20;

// The script an input stands for; never reads past the input's end.
TWukEventScriptList DecodeScript(const uint8_t* Data, size_t Size);

// The small state the inputs run on: a database with three common events
// (one called, one parallel, one auto-started by a switch).
TScriptFixture& SharedFixture();
// Adds those common events to a fixture.
void AddCommonEvents(TScriptFixture& Fixture);

// Runs one input on the fixture (cleared first) for Frames frames; the
// program's own errors end the run. True when the save, load, save round
// trip that follows gives the same bytes twice.
bool RunInput(TScriptFixture& Fixture, const uint8_t* Data, size_t Size, int Frames = kFrames);

// The inputs the mutation driver starts from.
const std::vector<std::vector<uint8_t>>& Seeds();

}  // namespace scriptfuzz
