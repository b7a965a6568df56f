// The windows of the game: the window framework every window derives from,
// the message window and its pool, and the small windows several scenes
// share (gold, help).
//
// A window is a rectangle on the 320x240 screen painted with the system skin.
// It shows a grid of items in one or more columns with a blinking cursor
// that the cursor keys move, scrolls one row at a time with a short slide,
// and opens and closes by unfolding from its horizontal centre line. Its
// pictures are 8-bit sheets drawn onto the screen board every frame; text is
// rendered into them only when the contents change.
//
// Owners set Columns, call Setup (or SetupAndRefresh), set ItemCount and the
// other contents and Refresh; then Update once a frame and Draw from the
// scene's draw; Close animates the window away, Hide removes it at once.
//
// Geometry of item Index (item and content rectangles share x and size:
// ItemWidth + 8 wide, CursorHeight high):
//   item rectangle (window): left = (Index mod Columns) x ColumnWidth +
//     LeftMargin - 4, top = (Index div Columns - TopRow) x RowHeight +
//     TopMargin;
//   content rectangle (contents ring): the same left, top = ((Index div
//     Columns) mod (VisibleRows + 1)) x RowHeight + TopMargin.
// An item's contents are drawn 4 pixels right of the content rectangle's
// left, i.e. 8 pixels in from the column's edge.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/SceneLink.h"
#include "media/NimbalRect.h"
#include "media/NimbalSheet.h"

struct TGameState;
class TWukSystemGraphic;

class TWukWindow {
 public:
  // The state gives the skin and the sounds (its system record), the scene
  // index, the input and the screen board.
  explicit TWukWindow(TGameState& state);
  virtual ~TWukWindow();
  TWukWindow(const TWukWindow&) = delete;
  TWukWindow& operator=(const TWukWindow&) = delete;

  // Places and paints the window: geometry from the rectangle (rows of 16,
  // or 15 in the battle's small windows), cursor and top row 0, the item
  // count VisibleRows, the skin's window picture. Animate starts the 7-frame
  // opening; a window in the first frame of its closing is reopened.
  void Setup(int32_t x, int32_t y, int32_t width, int32_t height, bool animate = false);
  void SetupAndRefresh(int32_t x, int32_t y, int32_t width, int32_t height, bool animate = false);
  // From Setup until Hide, the closing included.
  bool IsVisible() const { return ComposedSheet.Width() > 0; }
  // Visible, fully opened and not closing.
  bool IsOpen() const { return IsVisible() && ClosePhase == 0 && OpenPhase == 8; }

  TRect ItemRect(int32_t index) const;
  TRect ContentRect(int32_t index) const;
  // Puts item index (and, with withCursor, the cursor when shown) into the
  // composed picture again.
  void RedrawItem(int32_t index, bool withCursor);
  // Cursor held to 0..ItemCount - 1; the view follows it.
  void SetCursor(int32_t index);
  void SetTopRow(int32_t row);
  // Hiding the cursor also deactivates the window.
  void ShowCursor(bool show);
  // An active window takes the cursor keys; activating shows the cursor.
  void SetActive(bool active);

  // The row below (or above) the view is drawn into the ring slot that has
  // just left it, and the contents start to slide.
  void ScrollDown();
  void ScrollUp();
  // The cursor keys of the repeat set (down, left, right, up).
  void MoveCursor();
  // The composed picture from the ring while the contents slide.
  void Compose();

  // Draws one item into the contents sheet at (x, y); nothing in the base.
  virtual void DrawItem(int32_t x, int32_t y, int32_t index);
  // Single-column key handling for windows with CustomCursor set.
  virtual void CustomCursorKeys();
  // The picture anew: frame, every visible item, no cursor.
  virtual void Refresh();
  // Removes the window at once; its pixels are freed.
  virtual void Hide();
  // Starts the 7-frame closing; the window hides itself at its end.
  virtual void Close();
  // Once a frame: the opening and closing phases, the cursor keys, the
  // blinking and the slide.
  virtual void Update();
  // Onto the screen board, when visible.
  virtual void Draw();
  // Renders text into the contents sheet at (x, y); immediately also puts it
  // into the composed picture while the list is not scrolled (TopRow 0).
  void DrawText(int32_t x, int32_t y, const std::string& text, int32_t color, bool immediately);

  int32_t Columns = 1;
  // The window as drawn (frame, visible contents, cursor); transparent.
  TNimbalSheet ComposedSheet;
  // The clean window picture (background and frame).
  TNimbalSheet FrameSheet;
  // The ring of item rows: width x (height + one row); transparent.
  TNimbalSheet ContentsSheet;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  int32_t ColumnWidth = 0;
  int32_t RowHeight = 16;
  int32_t VisibleRows = 0;
  int32_t LeftMargin = 8;
  int32_t TopMargin = 8;
  int32_t ItemWidth = 0;
  int32_t CursorHeight = 16;
  int32_t ItemCount = 0;
  int32_t Cursor = 0;
  int32_t TopRow = 0;
  // Vertical slide, -RowHeight..RowHeight; 0 at rest.
  int32_t ScrollOffset = 0;
  bool CursorShown = false;
  bool Active = false;
  int32_t BlinkCounter = 0;
  // 0 closed, 1..7 opening, 8 open.
  int32_t OpenPhase = 0;
  // 0 not closing, 1..7 closing.
  int32_t ClosePhase = 0;
  // Updates so far; the scroll arrows blink by it.
  int32_t FrameCounter = 0;
  // The translucent background (opacity 160) of the field's and the
  // battle's windows when the database asks for them.
  TNimbalSheet BackSheet;
  // Top and spacing of lines that derived windows place themselves.
  int32_t TextTop = 8;
  int32_t LineHeight = 16;
  // The message-window transparency option, taken at Setup: no background.
  int32_t NoBack = 0;
  bool CustomCursor = false;

 protected:
  TGameState& State() { return state_; }
  const TGameState& State() const { return state_; }
  TWukSystemGraphic& Skin();
  // The current scene is the battle and the database wants small windows.
  bool SmallBattleWindows() const;
  // The database wants translucent windows and the scene is the field or
  // the battle.
  bool TranslucentMode() const;
  // The input's repeat and pressed sets (0 without an input object).
  uint32_t RepeatedKeys() const;
  uint32_t TriggeredKeys() const;
  // The window's rectangle on the screen while it opens and closes.
  TRect ScreenRect() const;

 private:
  TGameState& state_;
};

// ---------------------------------------------------------------------------
// The party's gold and the currency, in a small window of its own (the
// message window's "\$", the menu).
class TWukGoldWindow : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;
  // The figures are written only once the window is open.
  void Refresh() override;
  // Refreshes when the window has just finished opening (or stopped being
  // open).
  void Update() override;
};

// One line of explanation at the top of the screen.
class TWukHelpWindow : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;
  // Blanks outside double-byte characters become the 3-pixel thin space
  // (byte 1); the window is refreshed only when the line changes.
  void SetText(const std::string& text);
  void Refresh() override;
  void Hide() override;
  // The line shown.
  std::string Text;
};

// The items of the party's inventory (menu) or of an actor's battle list,
// two columns, with the item's description in a help line above.
class TWukItemWindow : public TWukWindow {
 public:
  explicit TWukItemWindow(TGameState& state);

  // actorId 0 or less: the inventory; above 0: that actor's battle items.
  // Placed by the scene (and in a battle by the layout), listed, activated.
  void Open(int32_t actorId);
  void UpdateHelp();
  // The item under the cursor (0 past the listed entries).
  int32_t CurrentItemId() const;
  // itemId is above 0 and the cursor stands on a listed entry.
  bool HasSelection(int32_t itemId) const;

  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  void Hide() override;
  void Update() override;
  void Draw() override;

  int32_t ActorId = 0;
  TWukHelpWindow HelpWindow;
  // Entries when the window was opened; items past them are not drawn.
  int32_t ListedCount = 0;

 private:
  int32_t ItemIdAt(int32_t index) const;
  int32_t CountAt(int32_t index) const;
};

// An actor's skills (menu and battle), optionally only those of one battle
// command, with a help line, in the menu a header with the actor's figures,
// and in the battle's enemy-list layout a box with the actor's SP.
class TWukSkillWindow : public TWukWindow {
 public:
  explicit TWukSkillWindow(TGameState& state);

  // commandId: the battle command chosen (a skill-subset command lists the
  // skills of its kind only).
  void Open(int32_t actorId, int32_t commandId);
  void UpdateHelp();
  // The skill of list entry index (0 where there is none).
  int32_t SkillAt(int32_t index) const;
  int32_t CurrentSkill() const { return SkillAt(Cursor); }
  // The cursor to the entry of that skill; nothing when none lists it.
  void SelectSkill(int32_t skillId);

  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  void Hide() override;
  void Update() override;
  void Draw() override;

  int32_t ActorId = 0;
  TWukHelpWindow HelpWindow;
  TWukWindow HeaderWindow;
  std::vector<int32_t> ShownSkills;
  bool Filtered = false;
  TWukWindow SpBox;
};

// ---------------------------------------------------------------------------
// The message window: up to four lines typed out a character group at a
// time, with colours, speeds, pauses and key waits given by control codes,
// an optional face, the gold window, and at the end a choice among up to
// four options or the input of a number.
//
// Control codes of the typed text (the letters in either case):
//   \C[n] colour n (0..19, else unchanged)   \S[n] speed n (1..20, 1 fastest)
//   \$ the gold window   \! wait for a key   \. wait 15 frames   \| wait 60
//   \> rest of the line at once   \< no longer at once   \^ close when typed
//   \\ one backslash     any other: the backslash and the next byte dropped
// Substituted when a line is added: \V[n] the value of variable n, \N[n] the
// name of actor n (0: the party's leader), \_ the thin space.
class TWukMessageWindow : public TWukWindow, public TMessageWindowLink {
 public:
  explicit TWukMessageWindow(TGameState& state);
  ~TWukMessageWindow() override;

  // Placed by the message options in the field (moved away from the party
  // when they say so), at the top without animation elsewhere; the lines and
  // the answer settings reset.
  void Open() override;
  // One line of 320x32 at the top without animation, typed like speed 1.
  void OpenSingleLine() override;
  void AddLine(const std::string& text) override;
  void AddChoice(const std::string& text) override;
  int32_t LineCount() const override { return static_cast<int32_t>(Lines.size()); }
  bool IsVisible() const override { return TWukWindow::IsVisible(); }
  int32_t ClosePhase() const override { return TWukWindow::ClosePhase; }
  // Opens the gold window (in the field only): at the bottom right, or the
  // top right when the message stands at the bottom or the middle.
  void ShowGold();

  // Lines dropped, the gold window hidden, then the window.
  void Hide() override;
  // The gold window closes too; in a battle the window hides at once.
  void Close() override;
  // Types, waits and takes the answer.
  void Update() override;
  // The window, the face, the key prompt and the gold window.
  void Draw() override;

  // Up and down change the digit under the cursor (with wrap); left and
  // right move between the digits.
  void NumberInputKeys();

  TWukGoldWindow GoldWindow;
  // At most four.
  std::vector<std::string> Lines;
  // The line being typed (LineCount once everything is typed), the byte in
  // it and the pixel.
  int32_t LineIndex = 0;
  int32_t CharPos = 0;
  int32_t TextX = 0;
  // 0 top, 1 middle, 2 bottom: the window's y is Position x 80.
  int32_t Position = 0;
  int32_t TextColor = 0;
  // 1..20; 1 is the fastest (0 from OpenSingleLine types like 1).
  int32_t TypeSpeed = 1;
  // Frames to wait before typing on.
  int32_t TypeWait = 0;
  // "\!" was typed: typing waits for decision or cancel.
  bool KeyWaitPending = false;
  // "\^" was typed: the window closes as soon as everything is typed.
  bool CloseWithoutKey = false;
  int32_t NumberValue = 0;

 private:
  // The party's place on the screen (sprite bottom), when it stands on a map.
  bool PartyScreenY(int32_t& y);
  bool FaceShown() const;
  bool FaceAtLeft() const;
  // No lines, nothing typed, no answer pending; set up after the window's
  // place and size (the item width follows the width).
  void ResetText(int32_t typeSpeed);
  // One frame of typing; false when everything was typed already.
  bool Type(bool& instant);
  void Answer();
  void WriteChoice(int32_t value);
  std::string SubstituteValues(const std::string& text) const;
  std::string SubstituteNames(const std::string& text) const;
  std::string ActorName(int32_t n) const;
};

// The queue of lines waiting for the message window, oldest first.
class TWukMessagePool : public TMessagePoolLink {
 public:
  int32_t Count() const override { return static_cast<int32_t>(lines_.size()); }
  void Clear() override { lines_.clear(); }
  void Push(const std::string& line) override { lines_.push_back(line); }
  bool Pop(std::string& line) override;

 private:
  std::deque<std::string> lines_;
};
