#include "platform/movie/av_api.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/movie/movie_decoder.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

namespace platform {
namespace {

// The libraries by the major versions the program was built against, so a
// table never meets functions of another interface.
struct Libraries {
  void* avutil = nullptr;
  void* avcodec = nullptr;
  void* avformat = nullptr;
  void* swscale = nullptr;
  void* swresample = nullptr;
};

std::string SoName(const char* name, int major) {
  return std::string("lib") + name + ".so." + std::to_string(major);
}

AvApi g_api;

bool Load() {
  Libraries libs;
  struct Wanted {
    void** handle;
    const char* name;
    int major;
  };
  const Wanted wanted[] = {
      {&libs.avutil, "avutil", LIBAVUTIL_VERSION_MAJOR},
      {&libs.swresample, "swresample", LIBSWRESAMPLE_VERSION_MAJOR},
      {&libs.swscale, "swscale", LIBSWSCALE_VERSION_MAJOR},
      {&libs.avcodec, "avcodec", LIBAVCODEC_VERSION_MAJOR},
      {&libs.avformat, "avformat", LIBAVFORMAT_VERSION_MAJOR},
  };
  for (const Wanted& w : wanted) {
    // Kept open for the rest of the run: the movie layer may be used again.
    *w.handle = dlopen(SoName(w.name, w.major).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!*w.handle) return false;
  }
  AvApi api;
#define ORDWYN_AV_LOOKUP(lib, name)                                       \
  api.name = reinterpret_cast<decltype(&::name)>(dlsym(libs.lib, #name)); \
  if (!api.name) return false;
  ORDWYN_AV_FUNCTIONS(ORDWYN_AV_LOOKUP)
#undef ORDWYN_AV_LOOKUP
  g_api = api;
  return true;
}

}  // namespace

const AvApi* LoadAv() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = Load(); });
  return ok ? &g_api : nullptr;
}

const AvApi& Av() { return g_api; }

// Asked of the dynamic loader, whoever brought the libraries in.
bool MovieLibrariesLoaded() {
  void* h = dlopen(SoName("avcodec", LIBAVCODEC_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) return false;
  dlclose(h);
  return true;
}

}  // namespace platform
