// Cost of resolving asset names (every picture, music, sound and movie load
// goes through it) and of one 10 ms input sample.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/RuntimeData.h"
#include "media/MultiInput.h"
#include "platform/input/headless_input_device.h"

namespace fs = std::filesystem;

namespace {

// A game folder and a package with 300 pictures a folder, names in another
// case than the data asks for.
struct Folders {
  std::string root;
  Folders() {
    char tmpl[] = "/tmp/assetbenchXXXXXX";
    root = mkdtemp(tmpl);
    for (const char* where : {"/game/CharSet/", "/package/CharSet/"}) {
      fs::create_directories(root + where);
      for (int i = 0; i < 300; ++i) std::ofstream(root + where + "SHEET" + std::to_string(i) + ".PNG") << "x";
    }
    std::ofstream(root + "/package/CharSet/OnlyHere.png") << "x";
    GameFolder = root + "/game/";
    OpenRuntimeRegistry(root + "/registry.ini");
    SetRuntimePackageFolder(root + "/package");
  }
  ~Folders() {
    CloseRuntimeRegistry();
    fs::remove_all(root);
  }
};

void BM_FindAssetInGameFolder(benchmark::State& state) {
  Folders f;
  for (auto _ : state) benchmark::DoNotOptimize(FindAssetFile("sheet150", "charset", PictureExtensions));
}
BENCHMARK(BM_FindAssetInGameFolder);

void BM_FindAssetInPackage(benchmark::State& state) {
  Folders f;
  for (auto _ : state) benchmark::DoNotOptimize(FindAssetFile("OnlyHere", "CharSet", PictureExtensions));
}
BENCHMARK(BM_FindAssetInPackage);

void BM_FindAssetMissing(benchmark::State& state) {
  Folders f;
  for (auto _ : state) benchmark::DoNotOptimize(FindAssetFile("Nowhere", "CharSet", PictureExtensions));
}
BENCHMARK(BM_FindAssetMissing);

void BM_InputPoll(benchmark::State& state) {
  platform::HeadlessInputDevice dev;
  dev.SetJoystickCount(1);
  TMultiInput in(dev);
  dev.Press(platform::VK_RIGHT);
  for (auto _ : state) in.Poll();
}
BENCHMARK(BM_InputPoll);

}  // namespace
