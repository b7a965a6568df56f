/*
 * Runs the game from start-up to shutdown. FormCreate reads the arguments and prepares
 * presentation, then FormShow builds the audio, input, database, game state and scenes, and
 * registers each scene in the Scenes hooks for the loop and in links_ for calls between objects.
 * NimbalDrawMain resets the game and then updates, draws and waits frame by frame, with the scene
 * index in the game state choosing the hooks. The form owns the long-lived objects, while the
 * state and the links hold plain pointers to them, so FormDestroy clears those pointers as it
 * takes the objects down.
 */
#include "scenes/GameMain.h"

#include "data/DataBaseObj.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/DelphiMath.h"
#include "media/GameErrors.h"
#include "media/GameRandom.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "media/Sonvel.h"
#include "platform/input/virtual_keys.h"
#include "scenes/WS_Debug.h"
#include "scenes/WS_Field.h"
#include "scenes/WS_GameOver.h"
#include "scenes/WS_Menu.h"
#include "scenes/WS_Name.h"
#include "scenes/WS_SaveFile.h"
#include "scenes/WS_Shop.h"
#include "scenes/WS_Title.h"
#include "scenes/battle/WS_Battle.h"
#include "scenes/windows/GameWindows.h"

namespace {

// Thrown both for a battle-test argument that is not a whole number and for a terrain without a
// ground item.
constexpr const char* kInvalidTroopText = "指定了无效的敌方群体。";

// A whole decimal number with an optional sign, within 32 bits.
bool ParseArgInteger(const std::string& text, int32_t& value) {
  if (text.empty()) return false;
  // Skips a sign; a sign with nothing after it is refused below. value is written only on success.
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Checked at each digit, so v cannot overflow however long the text is. 2147483648 itself is
    // let through because it is a valid magnitude after a minus sign.
    if (v > 2147483648LL) return false;
  }
  if (text[0] == '-') v = -v;
  // Here "2147483648" fails, while "-2147483648" passes.
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

TFormWukGameMain::TFormWukGameMain(platform::Host& host, std::vector<std::string> args)
    : host_(host), args_(std::move(args)) {}

// Does nothing more if FormDestroy has already run, since destroyed_ is then set.
TFormWukGameMain::~TFormWukGameMain() { FormDestroy(); }

std::string TFormWukGameMain::ParamStr(int n) const {
  // The test for n < 1 comes first: a negative n cast to size_t would be huge, and 0 would index
  // before the start. ParamStr(1) is args_[0].
  if (n < 1 || static_cast<size_t>(n) > args_.size()) return "";
  return args_[static_cast<size_t>(n) - 1];
}

void TFormWukGameMain::FormCreate() {
  draw_ = std::make_unique<TNimbalDraw>(host_);
  // Both hooks capture this, which stays valid because the form cannot be copied and owns draw_.
  draw_->OnMain = [this] { NimbalDrawMain(); };
  draw_->FormCloseQuery = [this] { return FormCloseQuery(); };

  draw_->SetFrameRate(60);
  draw_->SetMaxLag(20);
  draw_->SetScreenZoom(true);
  draw_->SetUseMovie(true);

  // Compared exactly, letter case included.
  flags_.BattleTestMode = ParamStr(1) == "BattleTest";
  // A battle test is also a test play, so either argument turns the logo off.
  flags_.TestPlayMode = flags_.BattleTestMode || ParamStr(1) == "TestPlay";
  flags_.ShowLogo = !flags_.TestPlayMode;
  flags_.ShowTitle = ParamStr(2) != "HideTitle";
  // Anything but "Window", a missing argument included, means full screen. "TestPlay HideTitle
  // Window" gives a test play without title in a window.
  draw_->SetScreenMode(ParamStr(3) == "Window" ? smWindow : smFullScreen);

  flags_.ExeReadOnly = FileIsReadOnly(ExeFileName());

  draw_->Initialize();

  flags_.GameFolderName = LastPathComponent(GameFolder);

  // The caption comes from the settings file named after the executable.
  caption_ = ReadIniString(ChangeFileExt(ExeFileName(), ".ini"), "Ordwyn_RT", "GameTitle", "Untitled");
  draw_->SetCaption(caption_);
  draw_->SetTitle(caption_);
}

// Needs FormCreate to have run, because draw_ is used from the first line. The order below follows
// what each constructor takes.
void TFormWukGameMain::FormShow() {
  draw_->PaintBoxPaint();
  // None of the audio calls raises; without a sound device the game goes on
  // silently.
  AudioSetHost(host_);
  AudioCreate();
  AudioInitMidi();
  AudioInitWave();
  gamerandom::SetSeed(static_cast<uint32_t>(draw_->ClockMs()));
  input_ = CreateMultiInput(host_);
  mapTree_ = std::make_unique<TWukMapTree>();
  map_ = std::make_unique<TWukMap>();
  mapTree_->LoadMapTree();
  dataBase_ = std::make_unique<TWukDataBase>();
  // The global only borrows the object; FormDestroy sets it to null before the object goes.
  DataBase = dataBase_.get();
  dataBase_->LoadDataBase();
  // The game in play. Its root creates the game-state objects and clears
  // them to the new-game defaults.
  state_ = std::make_unique<TGameState>(flags_, links_);
  // Borrowed pointers: the form keeps ownership, and FormDestroy nulls the input, map and map tree
  // ones before freeing those objects.
  state_->Draw = draw_.get();
  state_->Input = input_.get();
  state_->MapFile = map_.get();
  state_->MapTree = mapTree_.get();
  // Made before the scenes because the save and title scenes take a reference to it.
  root_ = std::make_unique<TWukgSaveData>(*state_);
  messagePool_ = std::make_unique<TWukMessagePool>();
  links_.MessagePool = messagePool_.get();
  // Likewise made early: the field and battle scenes are constructed with this window.
  messageWindow_ = std::make_unique<TWukMessageWindow>(*state_);
  links_.MessageWindow = messageWindow_.get();
  // The scenes in index order, each put into its links as it is made.
  field_ = std::make_unique<TWukFieldScene>(*state_, *messageWindow_);
  links_.Scenes[sceneField] = field_.get();
  links_.Field = field_.get();
  // The hooks look up field_ when they are called, so they must be emptied before the scene is
  // freed; FormDestroy does that.
  Scenes[sceneField] = {[this] { field_->Update(); }, [this] { field_->Draw(); },
                        [this] { field_->Reset(); }};
  // Reads the flag at each call, so the loop sees its current value and not the one at start-up.
  FieldForceDraw = [this] { return field_->ForceDraw; };
  menu_ = std::make_unique<TWukMenuScene>(*state_);
  links_.Scenes[sceneMenu] = menu_.get();
  Scenes[sceneMenu] = {[this] { menu_->Update(); }, [this] { menu_->Draw(); }, [this] { menu_->Reset(); }};
  battle_ = std::make_unique<TWukBattleScene>(*state_, *messageWindow_);
  links_.Scenes[sceneBattle] = battle_.get();
  links_.Battle = battle_.get();
  Scenes[sceneBattle] = {[this] { battle_->Update(); }, [this] { battle_->Draw(); },
                         [this] { battle_->Reset(); }};
  shop_ = std::make_unique<TWukShopScene>(*state_);
  links_.Scenes[sceneShop] = shop_.get();
  links_.Shop = shop_.get();
  Scenes[sceneShop] = {[this] { shop_->Update(); }, [this] { shop_->Draw(); }, [this] { shop_->Reset(); }};
  name_ = std::make_unique<TWukNameScene>(*state_);
  links_.Scenes[sceneName] = name_.get();
  links_.Name = name_.get();
  Scenes[sceneName] = {[this] { name_->Update(); }, [this] { name_->Draw(); }, [this] { name_->Reset(); }};
  saveFile_ = std::make_unique<TWukSaveFileScene>(*state_, *root_);
  links_.Scenes[sceneSaveFile] = saveFile_.get();
  links_.Save = saveFile_.get();
  Scenes[sceneSaveFile] = {[this] { saveFile_->Update(); }, [this] { saveFile_->Draw(); },
                           [this] { saveFile_->Reset(); }};
  title_ = std::make_unique<TWukTitleScene>(*state_, *root_);
  links_.Scenes[sceneTitle] = title_.get();
  Scenes[sceneTitle] = {[this] { title_->Update(); }, [this] { title_->Draw(); },
                        [this] { title_->Reset(); }};
  gameOver_ = std::make_unique<TWukGameOverScene>(*state_);
  links_.Scenes[sceneGameOver] = gameOver_.get();
  Scenes[sceneGameOver] = {[this] { gameOver_->Update(); }, [this] { gameOver_->Draw(); },
                           [this] { gameOver_->Reset(); }};
  debug_ = std::make_unique<TWukDebugScene>(*state_);
  links_.Scenes[sceneDebug] = debug_.get();
  Scenes[sceneDebug] = {[this] { debug_->Update(); }, [this] { debug_->Draw(); },
                        [this] { debug_->Reset(); }};
  // F9 in a test-play battle runs the debug scene's frames.
  battle_->DebugUpdate = [this] { debug_->Update(); };
  battle_->DebugDraw = [this] { debug_->Draw(); };
}

// Always agrees to close, after blanking the screen and ending the audio.
bool TFormWukGameMain::FormCloseQuery() {
  for (int i = 0; i < 2; ++i) {
    draw_->ScreenBoard().Clear();
    draw_->Present();
  }
  AudioFree();
  return true;
}

void TFormWukGameMain::FormDestroy() {
  if (destroyed_) return;
  // Set before the teardown, so a later call, such as the destructor's, returns at once.
  destroyed_ = true;
  // Audio first (a second AudioFree does nothing); then the input object,
  // the map, the map tree, the database, the game-state root, the message
  // pool, the message window and the scenes in index order. The state's
  // service pointers and the links are cleared as the objects go.
  AudioFree();
  // state_ is null if FormShow never ran, hence the test. Each pointer is cleared before its
  // object is freed, so the state never points at a dead one.
  if (state_) state_->Input = nullptr;
  input_.reset();
  if (state_) state_->MapFile = nullptr;
  map_.reset();
  if (state_) state_->MapTree = nullptr;
  mapTree_.reset();
  DataBase = nullptr;
  dataBase_.reset();
  root_.reset();
  // The hooks dereference the scene pointers, so they go before the scenes do.
  for (TSceneHooks& s : Scenes) s = TSceneHooks{};
  FieldForceDraw = nullptr;
  links_ = TSceneLinks{};
  messagePool_.reset();
  messageWindow_.reset();
  field_.reset();
  menu_.reset();
  battle_.reset();
  shop_.reset();
  name_.reset();
  saveFile_.reset();
  title_.reset();
  gameOver_.reset();
  debug_.reset();
  // Last, because the root, the message window and the scenes were all built on a reference to it.
  state_.reset();
}

void TFormWukGameMain::Close() { draw_->RequestClose(); }

void TFormWukGameMain::NimbalDrawMain() {
  ResetGame();
  TGameState& state = *state_;
  for (;;) {
    // ResetGame put a battle test into the battle scene, so any other index means the battle is
    // over and the program ends.
    if (flags_.BattleTestMode && state.SceneIndex() != sceneBattle) {
      Close();
      return;
    }
    // Kept because Update may change the index; the comparison below finds the change.
    const uint8_t before = state.SceneIndex();
    state.AdvanceFrameCounter();
    if (input_) input_->Update();
    // An index outside the nine scenes updates nothing.
    if (before < kSceneCount && Scenes[before].Update) Scenes[before].Update();
    // A scene change starts the next pass at once: no drawing, no wait.
    const uint8_t scene = state.SceneIndex();
    // Going from title (6) to field (0), the field's first Update runs in the next pass, with a
    // further step of the frame counter and a fresh input reading.
    if (scene != before) continue;
    const bool forced = scene == sceneField && FieldForceDraw && FieldForceDraw();
    // Drawing is dropped when the loop falls behind, but updates go on, so the game keeps its
    // speed. With a maximum lag of 20, a lag of 9 draws and a lag of 10 does not.
    if (draw_->Lag() < draw_->MaxLag() / 2 || forced) {
      // An index outside the nine scenes draws nothing.
      if (scene < kSceneCount && Scenes[scene].Draw) Scenes[scene].Draw();
      draw_->Present();
    }
    draw_->WaitFrame();
  }
}

// Silences and blanks the game first, so the clearing and the waits below happen behind an empty
// screen. FormShow must have made the root and the state.
void TFormWukGameMain::ResetGame() {
  AudioStopMusic();
  AudioStopSounds();
  TNimbalBoard& board = draw_->ScreenBoard();
  board.Clear();
  board.Brightness = 0;
  draw_->Present();
  root_->Clear();
  if (messagePool_) messagePool_->Clear();
  if (messageWindow_) messageWindow_->Hide();
  // The debug scene (8) keeps its page, cursor and mode.
  for (int i = 0; i < sceneDebug; ++i)
    if (Scenes[i].Reset) Scenes[i].Reset();
  while (input_ && input_->AsyncKeyDown(platform::VK_F12)) draw_->WaitFrame();
  // Added after the wait for F12 to be released: 20 frames at the 60 a second set in FormCreate
  // are a third of a second.
  for (int i = 0; i < 20; ++i) draw_->WaitFrame();
  // StartBattleTest sets the scene index itself.
  if (flags_.BattleTestMode) StartBattleTest();
  else state_->SetSceneIndex(sceneTitle);
}

void TFormWukGameMain::StartBattleTest() {
  TGameState& state = *state_;
  state.SetSceneIndex(sceneBattle);
  TWukBattleScene& battle = *battle_;
  battle.EscapeAllowed = true;
  int32_t troop = 0, placement = 0, condition = 0, terrain = 0;
  // A missing argument reads as "" and fails to parse, so all four are required. "BattleTest
  // HideTitle Window 3 0 0 1" means troop 3, placement 0, condition 0, terrain 1.
  if (!ParseArgInteger(ParamStr(4), troop) || !ParseArgInteger(ParamStr(5), placement) ||
      !ParseArgInteger(ParamStr(6), condition) || !ParseArgInteger(ParamStr(7), terrain))
    throw EGameError(kInvalidTroopText);
  // The troop is checked when the battle starts; a condition outside the
  // five is fought there as a normal battle.
  battle.TroopId = troop;
  battle.PlacementMode = placement;
  battle.BattleCondition = condition;
  battle.TerrainId = terrain;
  // The terrain is looked up only for its backdrop.
  const bool terrainBackdrop = placement == 0 && DbBattle->AutoPlacement == 1 && terrain >= 1;
  if (terrainBackdrop) {
    const TWukGroundItem* ground = DbGround->Find(terrain);
    if (!ground) throw EGameError(kInvalidTroopText);
    battle.BackdropName = ground->BackdropName;
  } else {
    battle.BackdropName = DbSystem->TestBackdrop;
  }

  // The first member is removed until nobody is left, so the test party replaces the one set up by
  // the reset.
  TWukgPartyInfo& party = *state.PartyInfo;
  while (party.MemberCount() > 0) party.RemoveMember(party.MemberId(0));
  for (const TWukTestPlayerItem* entry : DbSystem->TestParty) {
    party.AddMember(entry->ActorId);
    TWukgPlayerItem* actor = state.Actors->FindActor(entry->ActorId);
    // An entry without an actor is passed over and the remaining entries are still set up.
    if (!actor) continue;
    actor->LoseLevels(100);
    // Counted from level 1: a test level of 12 gains 11.
    actor->GainLevels(entry->Level - 1, false);
    // All slots are emptied before any is filled, so old equipment is gone even where the new
    // piece is refused.
    for (int32_t slot = 0; slot < 5; ++slot) actor->SetEquipment(slot, 0);
    for (int32_t slot = 0; slot < 5; ++slot)
      if (actor->CanEquip(slot, entry->EquipmentSlots[slot])) actor->Equip(slot, entry->EquipmentSlots[slot]);
    // Comes after the level changes, which can move the maxima it fills up to.
    actor->RecoverAll();
  }
  // Ids start at 1 and include Count(). This must follow the party set-up, since the party decides
  // which items are usable.
  for (int32_t id = 1; id <= DbItem->Count(); ++id)
    if (party.CanUseItem(id)) party.AddItem(id, 99);
  TWukgSystem& system = *state.System;
  system.PlayMusic(system.BattleMusic(), false);
  system.PlaySound(system.BattleStartSound());
}
