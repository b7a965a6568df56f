// The play harness: the real program (package check, main form, main loop)
// on the headless host, driven by a script of actions at given frames.
//
// A frame is one completed frame wait. The harness makes a game folder of its
// own (a pretend executable, a settings file with FullPackageFlag=1, and the
// registry file), so nothing of the user's is read or written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_host.h"

class TFormWukGameMain;

// The form a PlayHarness runs, from its show until Run returns; null
// otherwise. The program keeps no such pointer: the harness sets it for the
// tests' hooks.
extern TFormWukGameMain* FormWukGameMain;
struct TGameState;

class PlayHarness {
 public:
  // fullPackage false leaves the settings file without the flag.
  explicit PlayHarness(bool fullPackage = true, const std::string& exeName = "Ordwyn_RT");
  ~PlayHarness();
  PlayHarness(const PlayHarness&) = delete;
  PlayHarness& operator=(const PlayHarness&) = delete;

  // The game folder, with a trailing "/".
  const std::string& Folder() const { return folder_; }
  void WriteFile(const std::string& name, const std::string& content) const;
  // The database and map-tree files of a game at the editor's defaults
  // (the constructor writes them).
  void WriteDefaultGameFiles() const;
  platform::HeadlessHost& Host() { return *host_; }
  platform::HeadlessInputDevice& Input() { return host_->headlessInput; }

  // Script. Actions of one frame run in the order given, at the first
  // message pump once that many frame waits have completed.
  void At(int64_t frame, std::function<void()> action);
  // A key press (the key event, and the key held for one frame).
  void KeyAt(int64_t frame, int vk, bool alt = false);
  void HoldAt(int64_t frame, int vk);
  void ReleaseAt(int64_t frame, int vk);
  void CloseAt(int64_t frame);
  // Writes the last presented board as a picture: PNG when the name ends
  // with ".png", else PPM.
  void ShotAt(int64_t frame, const std::string& path);
  // Appends "frame=F scene=S counter=C lag=L brightness=B" to the dump.
  void DumpAt(int64_t frame);

  // Appends the game state at frame F to the dump, one fact a line, ids
  // ascending (see StateText).
  void StateAt(int64_t frame);
  // "scene <index>", "map <id> <x> <y> <direction 2/4/6/8>" (the party),
  // "switch <id> on" for each switch that is on, "variable <id> <value>" for
  // each variable that is not 0, "gold <n>", "item <id> <count>" for each item
  // held, "party <actor ids in order>", for each member by ascending id
  // "actor <id> level <l> exp <e> hp <hp> sp <sp> row <r>", "actor <id>
  // params <max HP> <max SP> <attack> <defence> <spirit> <agility>",
  // "actor <id> equip <five item ids>", "actor <id> skills <ids>" and
  // "actor <id> states <ids>" (these two only when there are any), and while
  // the message window shows, "message <line>" for each of its lines; every
  // line ends with a newline.
  static std::string StateText(TGameState& state);
  // Runs once the form is shown, before the main loop (scene hooks go here).
  // From then until Run returns, FormWukGameMain is the running form.
  std::function<void(TFormWukGameMain&)> onShown;

  // Plays with these command-line arguments; the window is closed at
  // maxFrames when the program has not ended by then. Returns the exit status.
  int Run(const std::vector<std::string>& args, int64_t maxFrames = 100000);

  int64_t Frame() const;
  const std::string& DumpText() const { return dump_; }
  std::string DumpLine() const;

  // RGB565 to an 8-bit-per-component PPM; false when the file cannot be written.
  static bool WritePpm(const std::string& path, const std::vector<uint16_t>& pixels, int width, int height);
  static bool WritePngPicture(const std::string& path, const std::vector<uint16_t>& pixels, int width,
                              int height);

 private:
  void OnPump();

  std::unique_ptr<platform::HeadlessHost> host_;
  std::string folder_;
  std::multimap<int64_t, std::function<void()>> script_;
  std::string dump_;
};
