// The driver of the fuzz targets where libFuzzer is not there: replays the
// files it is given, or mutates built-in seeds for a number of rounds
// (`--random N`) so that a short run is part of every test pass.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzzdriver {

using Target = int (*)(const uint8_t*, size_t);

// Each seed keeps its first byte (the target's selector) unless it is the
// only byte; mutations change a few bytes, plant the start of a huge varint,
// drop a span or cut the input short.
inline int Run(int argc, char** argv, const std::vector<std::vector<uint8_t>>& seeds, Target target) {
  if (argc == 3 && std::strcmp(argv[1], "--random") == 0) {
    const long rounds = std::atol(argv[2]);
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
      state = state * 1103515245u + 12345u;
      return n == 0 ? 0u : (state >> 8) % n;
    };
    for (long r = 0; r < rounds; ++r) {
      std::vector<uint8_t> input = seeds[static_cast<size_t>(r) % seeds.size()];
      if (input.size() > 1) {
        const auto body = static_cast<uint32_t>(input.size() - 1);
        switch (next(4)) {
          case 0:
            for (uint32_t k = next(6) + 1; k > 0; --k)
              input[1 + next(body)] = static_cast<uint8_t>(next(256));
            break;
          case 1:
            input[1 + next(body)] = static_cast<uint8_t>(0x80 | next(128));
            break;
          case 2: {
            const uint32_t at = 1 + next(body);
            const uint32_t n = next(static_cast<uint32_t>(input.size() - at) + 1);
            input.erase(input.begin() + at, input.begin() + at + n);
            break;
          }
          default:
            input.resize(1 + next(body));
            break;
        }
      }
      target(input.data(), input.size());
    }
    std::printf("%ld inputs\n", rounds);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target(bytes.data(), bytes.size());
  }
  return 0;
}

}  // namespace fuzzdriver
