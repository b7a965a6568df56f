// make_sample_game <folder>: writes the sample game and its run-time package.
#include <cstdio>
#include <exception>

#include "tools/samplegame/SampleGame.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_game <folder>\n");
    return 2;
  }
  try {
    sample::WriteSampleGame(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_game: %s\n", e.what());
    return 1;
  }
  return 0;
}
