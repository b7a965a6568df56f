// Fuzz target for the event interpreter (tools/scriptfuzz/ScriptFuzz.h says
// what an input is). Whatever a script holds, it ends in the game's state or
// in the program's own error, without a crash, a hang or an allocation
// without bound, and the state it leaves saves and loads back the same.
#include <cstdint>
#include <cstdlib>

#include "tools/scriptfuzz/ScriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!scriptfuzz::RunInput(scriptfuzz::SharedFixture(), data, size)) std::abort();
  return 0;
}

#ifndef ORDWYN_LIBFUZZER
#include "tools/dbfuzz/RandomDriver.h"

int main(int argc, char** argv) {
  return fuzzdriver::Run(argc, argv, scriptfuzz::Seeds(), &LLVMFuzzerTestOneInput);
}
#endif
