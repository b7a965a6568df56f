/*
 * Plays a whole program run from a queue of timed actions and turns what it sees into text and
 * pictures for tests to compare. The scheduling calls only add closures to a multimap keyed by
 * frame; the headless application's pump hook runs the due ones while the main loop is working.
 * Actions reach the running program through one global form pointer, which is set when the form is
 * shown and cleared when the run ends, so before and after that the readers fall back to defaults.
 * Key, close and picture actions go through the host instead, and dump actions gather their lines
 * in one string.
 */
#include "tests/support/PlayHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/DataBaseObjWriter.h"
#include "data/RuntimeData.h"
#include "data/StreamUtils.h"
#include "data/WD_MapTree.h"
#include "game/GameState.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterWorld.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "media/NimbalPng.h"
#include "platform/fs/user_folders.h"
#include "scenes/GameMain.h"
#include "scenes/entry/ProgramMain.h"
#include "scenes/windows/GameWindows.h"

PlayHarness::PlayHarness(bool fullPackage, const std::string& exeName)
    : host_(platform::CreateHeadlessHost()) {
  host_->boxes.SetQuiet(true);
  char pattern[] = "/tmp/playharness-XXXXXX";
  const char* made = mkdtemp(pattern);
  // When no folder could be made the path is plain "/tmp/", which the destructor's prefix test
  // does not match, so the shared folder is never deleted.
  folder_ = std::string(made ? made : "/tmp") + "/";
  WriteFile(exeName, "");
  platform::SetExecutablePath(folder_ + exeName);
  OpenRuntimeRegistry(folder_ + "registry.ini");
  if (fullPackage) WriteFile("Ordwyn_RT.ini", "[Ordwyn_RT]\nFullPackageFlag=1\n");
  WriteDefaultGameFiles();
  // The hook captures this, so the destructor has to take it off again; the host is destroyed
  // after the script map the hook reads.
  host_->headlessApp.onPump = [this] { OnPump(); };
}

PlayHarness::~PlayHarness() {
  host_->headlessApp.onPump = nullptr;
  CloseRuntimeRegistry();
  platform::SetExecutablePath("");
  // The error_code overload keeps a failed delete from throwing out of the destructor.
  std::error_code ec;
  if (folder_.rfind("/tmp/playharness-", 0) == 0) std::filesystem::remove_all(folder_, ec);
}

void PlayHarness::WriteDefaultGameFiles() const {
  // A game at its editor's defaults: a database of one-row tables and an
  // empty map tree.
  {
    TWukDataBase db;
    SaveDataBaseToFile(folder_ + "Ordwyn_RT.wkd");
  }
  TWukMapTree tree;
  TFileStream f(folder_ + "Ordwyn_RT.wkt", TFileStream::fmCreate);
  tree.SaveMapTreeToStream(f);
}

void PlayHarness::WriteFile(const std::string& name, const std::string& content) const {
  // Replaces a file of the same name and, being binary, keeps line ends as given. Folders are not
  // created, so a name with a subfolder needs that folder to exist already.
  std::ofstream f(folder_ + name, std::ios::binary);
  f << content;
}

void PlayHarness::At(int64_t frame, std::function<void()> action) {
  // A multimap puts a new entry after those with an equal key, which is what keeps actions of one
  // frame in the order they were given.
  script_.emplace(frame, std::move(action));
}

void PlayHarness::KeyAt(int64_t frame, int vk, bool alt) {
  At(frame, [this, vk, alt] {
    platform::KeyEvent e;
    e.key = vk;
    e.alt = alt;
    // The key is reported in three places, the input device, the application's held-key state and
    // the event queue, so that code polling a key and code waiting for its event both see it.
    Input().Press(vk);
    host_->headlessApp.SetKeyHeld(vk, true);
    host_->headlessApp.PostKey(e);
  });
  // KeyAt(10, vk) presses at frame 10 and releases at 11. If the first pump comes only at frame
  // 11, both run in that one pump, press first.
  ReleaseAt(frame + 1, vk);
}

void PlayHarness::HoldAt(int64_t frame, int vk) {
  At(frame, [this, vk] {
    platform::KeyEvent e;
    e.key = vk;
    Input().Press(vk);
    host_->headlessApp.SetKeyHeld(vk, true);
    host_->headlessApp.PostKey(e);
  });
}

void PlayHarness::ReleaseAt(int64_t frame, int vk) {
  At(frame, [this, vk] {
    Input().Release(vk);
    host_->headlessApp.SetKeyHeld(vk, false);
  });
}

void PlayHarness::CloseAt(int64_t frame) {
  At(frame, [this] { host_->headlessApp.PostClose(); });
}

void PlayHarness::ShotAt(int64_t frame, const std::string& path) {
  At(frame, [this, path] {
    const auto& d = host_->headlessDisplay;
    // The test is case-sensitive and wants something before the extension: "a.png" gives a PNG,
    // "a.PNG" a PPM.
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    const bool ok = png ? WritePngPicture(path, d.LastBoard(), d.BoardWidth(), d.BoardHeight())
                        : WritePpm(path, d.LastBoard(), d.BoardWidth(), d.BoardHeight());
    // A failed picture leaves a line in the dump, so a test comparing the dump notices it.
    if (!ok) dump_ += "cannot write " + path + "\n";
  });
}

void PlayHarness::DumpAt(int64_t frame) {
  At(frame, [this] { dump_ += DumpLine() + "\n"; });
}

namespace {

// The presentation component and the game state of the running program, once
// they exist.
TNimbalDraw* RunningDraw() { return FormWukGameMain ? FormWukGameMain->DrawIfCreated() : nullptr; }
TGameState* RunningState() { return FormWukGameMain ? FormWukGameMain->StateIfCreated() : nullptr; }

}  // namespace

void PlayHarness::StateAt(int64_t frame) {
  At(frame, [this] {
    // Before the game state exists this adds nothing, not even an empty line.
    if (TGameState* state = RunningState()) dump_ += StateText(*state);
  });
}

namespace {

std::string ActorText(const TWukgPlayerItem& a) {
  const std::string head = "actor " + std::to_string(a.ID) + " ";
  // Each value brings its own leading space, so {100, 20} becomes " 100 20" and joins straight
  // onto a label.
  const auto list = [](const std::vector<int32_t>& values) {
    std::string out;
    for (int32_t v : values) out += " " + std::to_string(v);
    return out;
  };
  std::string text = head + "level " + std::to_string(a.Level()) + " exp " + std::to_string(a.Exp()) +
                     " hp " + std::to_string(a.Hp) + " sp " + std::to_string(a.Sp) + " row " +
                     std::to_string(a.Row) + "\n";
  text +=
      head + "params" + list({a.MaxHp(), a.MaxSp(), a.Attack(), a.Defense(), a.Spirit(), a.Agility()}) + "\n";
  text += head + "equip" +
          list({a.Equipment(0), a.Equipment(1), a.Equipment(2), a.Equipment(3), a.Equipment(4)}) + "\n";
  if (a.SkillCount() > 0) text += head + "skills" + list(a.Skills()) + "\n";
  std::vector<int32_t> states;
  for (int32_t id = 1; id <= a.StateCount(); ++id)
    if (a.HasState(id)) states.push_back(id);
  if (!states.empty()) text += head + "states" + list(states) + "\n";
  return text;
}

}  // namespace

std::string PlayHarness::StateText(TGameState& state) {
  std::string text = "scene " + std::to_string(state.SceneIndex()) + "\n";
  const scripter_world::TPartyPlace place = scripter_world::PartyPlace(state);
  text += "map " + std::to_string(place.MapId) + " " + std::to_string(place.X) + " " +
          std::to_string(place.Y) + " " + std::to_string(place.Direction) + "\n";
  if (const TWukgSystem* system = state.System.get()) {
    for (int32_t id = 1; id <= system->SwitchCount; ++id)
      if (system->Switch(id) != 0) text += "switch " + std::to_string(id) + " on\n";
    for (int32_t id = 1; id <= system->VariableCount; ++id)
      if (system->Variable(id) != 0)
        text += "variable " + std::to_string(id) + " " + std::to_string(system->Variable(id)) + "\n";
  }
  if (const TWukgPartyInfo* party = state.PartyInfo.get()) {
    text += "gold " + std::to_string(party->Gold()) + "\n";
    std::vector<std::pair<int32_t, int32_t>> items;
    for (int32_t i = 0; i < party->ItemKinds(); ++i)
      items.emplace_back(party->ItemIdAt(i), party->ItemCountAt(i));
    // Sorted by id so that the text does not depend on the order in which the party holds its
    // items.
    std::sort(items.begin(), items.end());
    for (const auto& [id, count] : items)
      text += "item " + std::to_string(id) + " " + std::to_string(count) + "\n";
    text += "party";
    for (int32_t i = 0; i < party->MemberCount(); ++i) text += " " + std::to_string(party->MemberId(i));
    text += "\n";
    if (state.Actors) {
      std::vector<int32_t> ids;
      for (int32_t i = 0; i < party->MemberCount(); ++i) ids.push_back(party->MemberId(i));
      // The "party" line above keeps the marching order; only the actor blocks are sorted, so a
      // party of 3 1 prints actor 1 first.
      std::sort(ids.begin(), ids.end());
      for (int32_t id : ids)
        if (const TWukgPlayerItem* actor = state.Actors->FindActor(id)) text += ActorText(*actor);
    }
  }
  // The cast gives null both for no window and for one of another type, and either way no message
  // lines are written.
  if (const auto* window = dynamic_cast<const TWukMessageWindow*>(state.Links.MessageWindow);
      window && window->IsVisible())
    for (const std::string& line : window->Lines) text += "message " + line + "\n";
  return text;
}

int64_t PlayHarness::Frame() const {
  const TNimbalDraw* draw = RunningDraw();
  return draw ? draw->FramesWaited() : 0;
}

std::string PlayHarness::DumpLine() const {
  char line[160];
  TNimbalDraw* draw = RunningDraw();
  const TGameState* state = RunningState();
  std::snprintf(line, sizeof line, "frame=%lld scene=%d counter=%d lag=%d brightness=%d",
                static_cast<long long>(Frame()), state ? state->SceneIndex() : -1,
                state ? state->FrameCounter() : 0, draw ? draw->Lag() : 0,
                draw ? draw->ScreenBoard().Brightness : 0);
  return line;
}

void PlayHarness::OnPump() {
  const int64_t now = Frame();
  // Using <= catches frames that passed between two pumps: after pumps at 4 and 7, an action for 5
  // runs at 7.
  while (!script_.empty() && script_.begin()->first <= now) {
    auto action = std::move(script_.begin()->second);
    // The entry is taken out before it runs, because the action may itself schedule more. The loop
    // reads the beginning afresh each time, so a new action already due still runs in this pump.
    script_.erase(script_.begin());
    action();
  }
}

TFormWukGameMain* FormWukGameMain = nullptr;

int PlayHarness::Run(const std::vector<std::string>& args, int64_t maxFrames) {
  CloseAt(maxFrames);
  struct Running {
    // A destructor does the clearing so that the pointer is also reset when the program leaves by
    // an exception.
    ~Running() { FormWukGameMain = nullptr; }
  } running;
  return ProgramMain(*host_, args, [this](TFormWukGameMain& form) {
    FormWukGameMain = &form;
    if (onShown) onShown(form);
  });
}

bool PlayHarness::WritePngPicture(const std::string& path, const std::vector<uint16_t>& pixels, int width,
                                  int height) {
  // Also refuses an empty board, as when nothing has been presented. The cast comes first so that
  // the product is computed as size_t, not int.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return false;
  TBitmap picture;
  picture.SetPixelFormat(TPixelFormat::pf24bit);
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture.ScanLine(y);  // blue, green, red
    for (int x = 0; x < width; ++x) {
      const uint16_t p = pixels[static_cast<size_t>(y) * width + x];
      const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
      // Copying the top bits into the low ones stretches the range fully: 31 becomes 248 | 7 = 255
      // and 16 becomes 128 | 4 = 132. Green has six bits, so 63 becomes 252 | 3 = 255.
      row[x * 3 + 0] = static_cast<uint8_t>((b << 3) | (b >> 2));
      row[x * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
      row[x * 3 + 2] = static_cast<uint8_t>((r << 3) | (r >> 2));
    }
  }
  try {
    WritePngFile(picture, path);
  } catch (const std::exception&) {
    // Turned into false so that both picture writers report failure alike.
    return false;
  }
  return true;
}

bool PlayHarness::WritePpm(const std::string& path, const std::vector<uint16_t>& pixels, int width,
                           int height) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return false;
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  f << "P6\n" << width << " " << height << "\n255\n";
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint16_t p = pixels[static_cast<size_t>(y) * width + x];
      const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
      // PPM stores red first, the reverse of the bitmap rows in WritePngPicture.
      row[x * 3 + 0] = static_cast<unsigned char>((r << 3) | (r >> 2));
      row[x * 3 + 1] = static_cast<unsigned char>((g << 2) | (g >> 4));
      row[x * 3 + 2] = static_cast<unsigned char>((b << 3) | (b >> 2));
    }
    f.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(f);
}
