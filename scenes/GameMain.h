// The main form: the start-up flags, the long-lived objects, the main loop,
// the game reset and the end of the program (the program entry that makes it
// is scenes/entry/ProgramMain.h).
//
// The main loop runs as the presentation component's main procedure, from
// the application's idle time; it never returns during play. A reset (F12,
// the menu's quit, game over, the return-to-title command) or the end of the
// program leaves it by an exception.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameFlags.h"
#include "game/SceneLink.h"

namespace platform {
struct Host;
}
class TNimbalDraw;
class TMultiInput;
class TWukMapTree;
class TWukMap;
class TWukDataBase;
struct TGameState;
class TWukgSaveData;
class TWukMessagePool;
class TWukMessageWindow;
class TWukFieldScene;
class TWukMenuScene;
class TWukBattleScene;
class TWukShopScene;
class TWukNameScene;
class TWukSaveFileScene;
class TWukTitleScene;
class TWukGameOverScene;
class TWukDebugScene;

// The main form of the run.
// One scene as the main loop calls it, by scene index: 0 field, 1 menu,
// 2 battle, 3 shop, 4 name entry, 5 save and load, 6 title, 7 game over,
// 8 debug. FormShow sets the hooks of every scene it makes; a hook left
// unset does nothing.
struct TSceneHooks {
  std::function<void()> Update;  // one frame; may change the scene index
  std::function<void()> Draw;    // paints onto the screen board, no present
  std::function<void()> Reset;   // the next Update enters the scene afresh
};

class TFormWukGameMain {
 public:
  // args holds the command-line arguments after the program name. The host
  // is handed on to the presentation component, the audio and the input
  // object; the form reaches its services only through them.
  TFormWukGameMain(platform::Host& host, std::vector<std::string> args);
  ~TFormWukGameMain();
  TFormWukGameMain(const TFormWukGameMain&) = delete;
  TFormWukGameMain& operator=(const TFormWukGameMain&) = delete;

  void FormCreate();
  void FormShow();
  // Runs before the component's own close hook; leaves CanClose as it is.
  bool FormCloseQuery();
  void FormDestroy();

  void NimbalDrawMain();
  void ResetGame();
  void StartBattleTest();
  // Closes the form: the close-query chain, then the application ends.
  void Close();

  // Argument n (1-based) of the command line; "" when missing.
  std::string ParamStr(int n) const;

  // The presentation component, from FormCreate on.
  TNimbalDraw& Draw() { return *draw_; }
  TNimbalDraw* DrawIfCreated() { return draw_.get(); }
  const std::string& Caption() const { return caption_; }

  std::array<TSceneHooks, kSceneCount> Scenes;
  // The field scene's force-draw flag: draws even while the loop is behind.
  std::function<bool()> FieldForceDraw;

  // Start-up state, set by FormCreate (GameFolder itself, the executable's
  // folder, is set by the program entry: data/RuntimeData.h).
  TGameFlags& Flags() { return flags_; }
  // The calls up into the scenes, set as the scenes are created.
  TSceneLinks& Links() { return links_; }
  // The game in play, from FormShow to FormDestroy.
  TGameState& State() { return *state_; }
  TGameState* StateIfCreated() { return state_.get(); }
  // Its root: creates, clears, saves and loads the game-state objects.
  TWukgSaveData& Root() { return *root_; }
  // The message window and its pool, and the scenes made so far (null until
  // FormShow).
  TWukMessageWindow* MessageWindow() { return messageWindow_.get(); }
  TWukMessagePool* MessagePool() { return messagePool_.get(); }
  TWukFieldScene* FieldScene() { return field_.get(); }
  TWukMenuScene* MenuScene() { return menu_.get(); }
  TWukBattleScene* BattleScene() { return battle_.get(); }
  TWukShopScene* ShopScene() { return shop_.get(); }
  TWukNameScene* NameScene() { return name_.get(); }
  TWukSaveFileScene* SaveFileScene() { return saveFile_.get(); }
  TWukTitleScene* TitleScene() { return title_.get(); }
  TWukGameOverScene* GameOverScene() { return gameOver_.get(); }
  TWukDebugScene* DebugScene() { return debug_.get(); }

 private:
  platform::Host& host_;
  std::vector<std::string> args_;
  std::unique_ptr<TNimbalDraw> draw_;
  std::unique_ptr<TMultiInput> input_;
  std::unique_ptr<TWukMapTree> mapTree_;
  std::unique_ptr<TWukMap> map_;
  std::unique_ptr<TWukDataBase> dataBase_;
  TGameFlags flags_;
  TSceneLinks links_;
  std::unique_ptr<TGameState> state_;
  std::unique_ptr<TWukgSaveData> root_;
  std::unique_ptr<TWukMessagePool> messagePool_;
  std::unique_ptr<TWukMessageWindow> messageWindow_;
  std::unique_ptr<TWukFieldScene> field_;
  std::unique_ptr<TWukMenuScene> menu_;
  std::unique_ptr<TWukBattleScene> battle_;
  std::unique_ptr<TWukShopScene> shop_;
  std::unique_ptr<TWukNameScene> name_;
  std::unique_ptr<TWukSaveFileScene> saveFile_;
  std::unique_ptr<TWukTitleScene> title_;
  std::unique_ptr<TWukGameOverScene> gameOver_;
  std::unique_ptr<TWukDebugScene> debug_;
  std::string caption_;
  bool destroyed_ = false;
};
