// The driver of the fuzz targets where libFuzzer is not there: replays the
// files it is given, or mutates built-in seeds for a number of rounds
// (`--random N`) so that a short run is part of every test pass, or writes
// the seeds as a corpus for libFuzzer (`--write-seeds DIR`).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzzdriver {

using Target = int (*)(const uint8_t*, size_t);

// `--write-seeds DIR`: writes the seeds into DIR (made when missing) as
// seed-000, seed-001 ..., the corpus a libFuzzer run starts from. True when
// asked (the process then ends with `exitCode`).
inline bool WriteSeeds(int argc, char** argv, const std::vector<std::vector<uint8_t>>& seeds, int& exitCode) {
  if (argc != 3 || std::strcmp(argv[1], "--write-seeds") != 0) return false;
  const std::string dir = argv[2];
  std::string make = "mkdir -p '" + dir + "'";
  exitCode = std::system(make.c_str()) == 0 ? 0 : 1;
  for (size_t i = 0; i < seeds.size() && exitCode == 0; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/seed-%03zu", i);
    std::ofstream out(dir + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
    if (!out) exitCode = 1;
  }
  return true;
}

// Replays the files named on the command line, each once.
inline int ReplayFiles(int argc, char** argv, Target target) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target(bytes.data(), bytes.size());
  }
  return 0;
}

// The mutations' own generator, so that a run mutates alike everywhere.
class Lcg {
 public:
  // 0 .. n - 1 (0 for n = 0).
  uint32_t operator()(uint32_t n) {
    state_ = state_ * 1103515245u + 12345u;
    return n == 0 ? 0u : (state_ >> 8) % n;
  }

 private:
  uint32_t state_ = 12345;
};

// The driver with the target's own mutation: `--write-seeds DIR`,
// `--random N` (with seedsFirst every seed as it is first; then N rounds,
// each a seed in turn changed by mutate(input, next)), else the files named.
template <class Mutate>
int RunWith(int argc, char** argv, const std::vector<std::vector<uint8_t>>& seeds, Target target,
            bool seedsFirst, Mutate mutate) {
  if (int rc = 0; WriteSeeds(argc, argv, seeds, rc)) return rc;
  if (argc == 3 && std::strcmp(argv[1], "--random") == 0) {
    const long rounds = std::atol(argv[2]);
    if (seedsFirst)
      for (const std::vector<uint8_t>& seed : seeds) target(seed.data(), seed.size());
    Lcg next;
    for (long r = 0; r < rounds; ++r) {
      std::vector<uint8_t> input = seeds[static_cast<size_t>(r) % seeds.size()];
      mutate(input, next);
      target(input.data(), input.size());
    }
    std::printf("%ld inputs\n", rounds);
    return 0;
  }
  return ReplayFiles(argc, argv, target);
}

// Each seed keeps its first byte (the target's selector) unless it is the
// only byte; mutations change a few bytes, plant the start of a huge varint,
// drop a span or cut the input short. Every seed runs as it is first.
inline int Run(int argc, char** argv, const std::vector<std::vector<uint8_t>>& seeds, Target target) {
  return RunWith(argc, argv, seeds, target, true, [](std::vector<uint8_t>& input, Lcg& next) {
    if (input.size() <= 1) return;
    const auto body = static_cast<uint32_t>(input.size() - 1);
    switch (next(4)) {
      case 0:
        for (uint32_t k = next(6) + 1; k > 0; --k) input[1 + next(body)] = static_cast<uint8_t>(next(256));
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
  });
}

// For targets whose every byte is input (no selector byte): each round
// changes a few bytes and, one round in five, cuts the input short. The
// seeds are not run as they are.
inline int RunWholeInput(int argc, char** argv, const std::vector<std::vector<uint8_t>>& seeds,
                         Target target) {
  return RunWith(argc, argv, seeds, target, false, [](std::vector<uint8_t>& input, Lcg& next) {
    for (uint32_t k = next(6) + 1; k > 0; --k)
      input[next(static_cast<uint32_t>(input.size()))] = static_cast<uint8_t>(next(256));
    if (next(5) == 0) input.resize(next(static_cast<uint32_t>(input.size())));
  });
}

}  // namespace fuzzdriver
