// playharness: plays the game of a folder headless, on the virtual clock.
//
//   playharness [options] [-- player arguments...]
//     --frames N          end (close the window) after N frames (default 600)
//     --key F:KEY         press KEY at frame F (one frame long)
//     --hold F:KEY        hold KEY from frame F ...
//     --release F:KEY     ... until frame F
//     --close F           close the window at frame F
//     --shot F:FILE       write the last presented board at frame F (FILE.png
//                         as PNG, any other name as PPM)
//     --dump F            print "frame= scene= counter= lag= brightness=" at frame F
//     --state F           print the game state at frame F, one fact a line:
//                         scene, map (the party), switches on, variables not
//                         0, gold, items held, party members
//     --game DIR          play the game in DIR (its files are copied into the
//                         harness folder, a fresh one with FullPackageFlag=1)
//     --help              print the usage text
// KEY is F1..F12, Enter, Esc, Space, Alt+Enter, a letter or digit, or a
// number (a virtual key code). The exit status is the player's; the dump
// and any message boxes go to standard output.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/user_folders.h"
#include "platform/input/virtual_keys.h"
#include "tests/support/PlayHarness.h"

namespace {

bool ParseKey(std::string name, int& vk, bool& alt) {
  alt = false;
  if (name.rfind("Alt+", 0) == 0) {
    alt = true;
    name = name.substr(4);
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') &&
      std::isdigit(static_cast<unsigned char>(name[1]))) {
    const int n = std::atoi(name.c_str() + 1);
    if (n < 1 || n > 12) return false;
    vk = platform::VK_F1 + n - 1;
    return true;
  }
  if (name == "Enter") return vk = platform::VK_RETURN, true;
  if (name == "Esc") return vk = platform::VK_ESCAPE, true;
  if (name == "Space") return vk = platform::VK_SPACE, true;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    vk = std::toupper(static_cast<unsigned char>(name[0]));
    return true;
  }
  char* end = nullptr;
  const long v = std::strtol(name.c_str(), &end, 0);
  if (end && *end == '\0' && v > 0 && v < platform::kVirtualKeyCount) return vk = static_cast<int>(v), true;
  return false;
}

// "F:REST" into the frame and the rest.
bool SplitFrame(const std::string& arg, long long& frame, std::string& rest) {
  const size_t colon = arg.find(':');
  const std::string f = arg.substr(0, colon);
  char* end = nullptr;
  frame = std::strtoll(f.c_str(), &end, 10);
  if (f.empty() || *end != '\0' || frame < 0) return false;
  rest = colon == std::string::npos ? "" : arg.substr(colon + 1);
  return true;
}

const char kUsage[] =
    "usage: playharness [options] [-- player arguments...]\n"
    "  --frames N       end (close the window) after N frames (default 600)\n"
    "  --key F:KEY      press KEY at frame F (one frame long)\n"
    "  --hold F:KEY     hold KEY from frame F ...\n"
    "  --release F:KEY  ... until frame F\n"
    "  --close F        close the window at frame F\n"
    "  --shot F:FILE    write the screen at frame F (FILE.png as PNG, else PPM)\n"
    "  --dump F         print \"frame= scene= counter= lag= brightness=\" at frame F\n"
    "  --state F        print the game state at frame F, one fact a line\n"
    "  --game DIR       play the game in DIR (copied into a fresh harness folder)\n"
    "  --help           print this text\n"
    "KEY is F1..F12, Enter, Esc, Space, Alt+Enter, a letter or digit, or a virtual\n"
    "key code. The exit status is the player's (2 for wrong arguments).\n";

int Usage(const char* why) {
  std::fprintf(stderr, "playharness: %s\n%s", why, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  PlayHarness h;
  long long frames = 600;
  std::vector<std::string> playerArgs;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--help" || opt == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (opt == "--") {
      for (++i; i < argc; ++i) playerArgs.emplace_back(argv[i]);
      break;
    }
    if (i + 1 >= argc) return Usage(("missing value after " + opt).c_str());
    const std::string value = argv[++i];
    long long frame = 0;
    std::string rest;
    int vk = 0;
    bool alt = false;
    if (opt == "--frames") {
      if (!SplitFrame(value, frames, rest) || !rest.empty()) return Usage("bad --frames");
    } else if (opt == "--game") {
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(value, ec))
        std::filesystem::copy(
            e.path(), h.Folder() + e.path().filename().string(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) return Usage(("cannot read " + value).c_str());
    } else if (!SplitFrame(value, frame, rest)) {
      return Usage(("bad frame in " + value).c_str());
    } else if (opt == "--key" || opt == "--hold" || opt == "--release") {
      if (!ParseKey(rest, vk, alt)) return Usage(("bad key " + rest).c_str());
      if (opt == "--key") h.KeyAt(frame, vk, alt);
      else if (opt == "--hold") h.HoldAt(frame, vk);
      else h.ReleaseAt(frame, vk);
    } else if (opt == "--close") {
      h.CloseAt(frame);
    } else if (opt == "--shot") {
      if (rest.empty()) return Usage("--shot needs a file");
      h.ShotAt(frame, rest);
    } else if (opt == "--dump") {
      h.DumpAt(frame);
    } else if (opt == "--state") {
      h.StateAt(frame);
    } else {
      return Usage(("unknown option " + opt).c_str());
    }
  }
  const int status = h.Run(playerArgs, frames);
  std::fputs(h.DumpText().c_str(), stdout);
  for (const auto& box : h.Host().boxes.Shown())
    std::printf("box [%s] %s\n", box.caption.c_str(), box.text.c_str());
  return status;
}
