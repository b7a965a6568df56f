// A character on the live map: the base of the party's walker, the three
// vehicles and the live map events. It holds the cell the character stands
// on, its step between cells, its facing and walking animation, jumps, the
// sprite flash, its sprite (a character sheet, or a tile of the tile set),
// and runs move routes: one forced on it by an event command and, for an
// event, the custom route of its page.
//
// A cell is 16 pixels and 256 sub-steps; time is in frames.
//
// Stored record (chunk, kind, value after Clear). Chunks 11, 12, 13 and 37
// have the chunk default 2147483647, so they are always written.
//   1 Boolean Present 1          11 Integer MapId 0         12 Integer X 0
//   13 Integer Y 0               21 Fixed MoveDirection 2   22 Fixed Facing 2
//   23 Integer Pattern 1         24 Integer Transparency 0  31 Integer SubStep 0
//   32 Integer Frequency 2       33 Fixed Layer 1           34 Boolean OverlapForbidden 0
//   35 Fixed AnimationType 0     36 Boolean FacingLocked 0  37 Integer Speed 3
//   41 Record MoveRoute          42 Boolean ForcedRouteRunning 0
//   43 Integer ForcedRouteIndex 0                           44 Boolean ForcedRouteDone 0
//   46 Boolean Hidden 0          47 Boolean WalkThrough 0   48 Boolean AnimationStopped 0
//   51 Boolean EffectiveWalkThrough 0                       52 Integer RestCounter 0
//   53 Integer AnimationCounter 0                           54 Integer RestLimit 0
//   61 Boolean Jumping 0         62 Integer JumpOriginX 0   63 Integer JumpOriginY 0
//   71 Boolean LockedByEvent 0   72 Boolean Aboard 0        73 String SpriteFile
//   74 Integer SpriteIndex 0     75 Boolean UpdatedThisFrame 0
//   81, 82, 83 Integer FlashRed, FlashGreen, FlashBlue 100  84 Double FlashLevel 0
//   85 Integer FlashFrames 0
//
// Re-entry: CanMove updates the characters that stand in the way, and such an
// update can run a parallel script that forces a route on this character,
// changes its page, or moves the party to another map. The operations below
// hold indices, never references into lists, re-read the route after every
// call out, and stop as soon as the live map was set up anew.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/WD_MoveRoute.h"

struct TGameState;
class TNimbalBoard;
class TWukgMap;

// Move directions; facings are 0 to 3 of them.
enum : uint8_t {
  kDirUp = 0,
  kDirRight = 1,
  kDirDown = 2,
  kDirLeft = 3,
  kDirUpRight = 4,
  kDirDownRight = 5,
  kDirDownLeft = 6,
  kDirUpLeft = 7,
};

// Passability direction bits of a move (bit d of a chip's passability byte).
enum : int32_t {
  kBitDown = 0,
  kBitLeft = 1,
  kBitRight = 2,
  kBitUp = 3,
  kBitNone = 4,  // a jump, or a diagonal
};

// Animation types.
enum : uint8_t {
  kAnimStandard = 0,
  kAnimStepping = 1,
  kAnimFixed = 2,
  kAnimFixedStepping = 3,
  kAnimNone = 4,
  kAnimSpinning = 5,
};

constexpr int32_t kSubStepsPerCell = 256;
// The source cell of CanMove for a jump: there is none.
constexpr int32_t kNoSourceCell = 2147483647;

// The speed and frequency tables. Values outside the tables' ranges read the
// nearest entry (frequency 1-8, speed 1-6).
int32_t RestLimitOfFrequency(int32_t frequency);  // 256, 128, 64, 32, 16, 8, 4, 0
int32_t WalkPatternPeriod(int32_t speed);         // 12, 10, 8, 6, 5, 4
int32_t StepPatternPeriod(int32_t speed);         // 16, 12, 10, 8, 7, 6
int32_t SpinPeriod(int32_t speed);                // 24, 16, 12, 8, 6, 4
int32_t WalkSubSteps(int32_t speed);              // 4, 8, 16, 32, 64, 128
int32_t JumpSubSteps(int32_t speed);              // 8, 12, 16, 24, 32, 64
// The cell offset of a move direction (0 for directions above 7).
int32_t DirectionDx(int32_t direction);
int32_t DirectionDy(int32_t direction);

class TWukgCharacter : public TCatalogItem {
 public:
  TWukgCharacter(TGameState& state, int32_t id);

  uint8_t Present;
  int32_t MapId;
  int32_t X;
  int32_t Y;
  uint8_t MoveDirection;
  uint8_t Facing;
  int32_t Pattern;         // 0-3 (3 is drawn as 1)
  int32_t Transparency;    // 0-7: opacity 255 - 30 x transparency
  int32_t SubStep;         // sub-steps still to go to reach the cell
  int32_t Frequency;       // 1-8
  int32_t SavedFrequency;  // before a forced route (not stored)
  uint8_t Layer;           // 0 below, 1 same level as, 2 above characters
  uint8_t OverlapForbidden;
  uint8_t AnimationType;
  uint8_t FacingLocked;
  int32_t Speed;            // 1-6
  TWukMoveRoute MoveRoute;  // the forced route
  uint8_t ForcedRouteRunning;
  int32_t ForcedRouteIndex;
  uint8_t ForcedRouteDone;
  uint8_t Hidden;
  uint8_t WalkThrough;
  uint8_t AnimationStopped;
  uint8_t EffectiveWalkThrough;
  int32_t RestCounter;
  int32_t AnimationCounter;
  int32_t RestLimit;
  uint8_t Jumping;
  int32_t JumpOriginX;
  int32_t JumpOriginY;
  uint8_t LockedByEvent;
  uint8_t Aboard;
  std::string SpriteFile;  // empty: the sprite is the upper tile SpriteIndex
  int32_t SpriteIndex;
  uint8_t UpdatedThisFrame;
  int32_t FlashRed;
  int32_t FlashGreen;
  int32_t FlashBlue;
  double FlashLevel;
  int32_t FlashFrames;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;
  // The record, then the tables' ranges restored (frequency, speed,
  // directions, layer, animation type, transparency).
  void LoadFromStream(TStream& Stream) override;

  // Screen x within -32..352 and screen y within -32..272.
  virtual bool IsOnScreen();
  virtual bool CollidesWith(TWukgCharacter& other, bool tileBlocksSameLevel);
  // From (fromX, fromY), or from no cell (fromX = kNoSourceCell) for a jump,
  // to (toX, toY).
  virtual bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  virtual void MoveStep(int32_t direction);
  virtual void AdvanceStep(int32_t amount);
  virtual void UpdateAnimation();
  // The subclass decides, while the character stands on its cell, whether it
  // moves, runs a route and so on.
  virtual void UpdateMovement() = 0;
  virtual void UpdateFacing();
  virtual void SetGraphic(const std::string& file, int32_t index);
  virtual void SetPosition(int32_t mapId, int32_t newX, int32_t newY);
  // Once a frame (further calls in the same frame do nothing).
  virtual void Update();
  virtual void Draw(TNimbalBoard& board);

  // Forces a route given as stored command bytes. A command cut short at the
  // end of the bytes is dropped; the commands before it run. Repeat and skip
  // are the route's bytes, kept as given (non-zero is on).
  void ForceMoveRoute(const uint8_t* commands, int32_t length, int32_t newFrequency, uint8_t repeat,
                      uint8_t skipBlocked);
  void EndForcedRoute();
  // Sets the move direction (not the facing) toward a cell.
  void FaceToward(int32_t targetX, int32_t targetY);
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnRandom90();
  void FaceRandom();
  void FaceParty();
  void FaceAwayFromParty();

  // Centre and bottom of the sprite on the screen, in pixels.
  int32_t ScreenX();
  int32_t ScreenY();
  int32_t JumpHeight() const;
  int32_t TerrainId();
  int32_t BushDepth();
  bool IsStandingWith(const TWukgCharacter& other) const;
  int32_t DirectionBit(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  void Jump(int32_t toX, int32_t toY);
  // Runs route commands until one makes the character move or wait: the
  // forced route (forced) or the route of the event's page. One pass at
  // most; it ends as soon as a call out changed the page or forced or ended
  // a route.
  void ExecuteMoveRoute(bool forced);
  void StartFlash(int32_t red, int32_t green, int32_t blue, int32_t level, int32_t frames);
  void SetHidden(bool newHidden);

  TGameState& State() const { return state_; }

 protected:
  // The route ExecuteMoveRoute runs and the index it advances; null when
  // there is none. The base has only the forced route.
  virtual TWukMoveRoute* RouteOf(bool forced);
  virtual int32_t* RouteIndexOf(bool forced);
  // The live map (never null while characters update).
  TWukgMap& Map() const;
  // The main interpreter runs an event script.
  bool MainScriptRunning() const;
  // The tables' ranges restored after a load.
  void KeepInRange();
  // Whether a character on the cell (x, y) bars the way: each one there
  // updates first, as it may step away, and bars it when it is still there
  // and CollidesWith says so. A map that changed under an update bars it too.
  bool CellTaken(int32_t x, int32_t y, bool tileBlocksSameLevel);

  TGameState& state_;

 private:
  // One route command at index; false when ExecuteMoveRoute must return.
  bool ExecuteRouteCommand(const TWukMoveRouteItem& command, int32_t& index, bool skip, uint8_t oldDirection,
                           uint8_t oldFacing, const TWukMoveRoute& route);
  // Move route codes 0-11: a step in the move direction.
  void RouteStep(int32_t& index, bool skip, uint8_t oldDirection, uint8_t oldFacing);
  // Code 24: the jump block up to its end command.
  bool RouteJump(int32_t& index, bool skip, uint8_t oldDirection, uint8_t oldFacing,
                 const TWukMoveRoute& route);
  void DrawSpriteAt(TNimbalBoard& board, int32_t posX, int32_t posY, int32_t cacheIndex);

  // Counts forced routes begun and ended (not stored): a route call sees by
  // it that a call out replaced the route it walks.
  uint32_t routeChanges_ = 0;
};
