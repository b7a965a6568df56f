#include "tools/samplegame/SampleGame.h"
namespace sample {
void WriteSounds(const Folders&) {}
void WriteMusic(const Folders&) {}
void WriteDatabase(const Folders&) {}
void WriteMaps(const Folders&) {}
}
