/*
 * Gives WriteMaps an empty body, so calling it writes nothing.
 */
#include "tools/samplegame/SampleGame.h"
namespace sample {
void WriteMaps(const Folders&) {}
}
