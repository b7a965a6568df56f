/*
 * Turns a save slot's header into one row of the save screen and draws it. SetupSlot reads the
 * header through the save root, writes the texts into the window once and copies up to four faces
 * into sheets that the window owns; Draw then only places those sheets each frame. The picture
 * cache is passed in by the caller, so several slots can share it. The state's header is shared as
 * well, so whatever a slot needs is taken before another slot is set up.
 */
#include "scenes/windows/SaveFileWindow.h"

#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "media/DelphiMath.h"
#include "media/GameErrors.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/log/log.h"

namespace {

std::string Format(const char* format, int32_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

// A failed load is stored as a null entry, so later calls with that name neither try the file nor
// log again. The pointer returned belongs to the cache and stays valid until Clear or the cache's
// end, as map entries do not move when others are added.
const TBitmap* TWukFacePictures::Picture(const std::string& fileName) {
  auto found = pictures_.find(fileName);
  if (found != pictures_.end()) return found->second.get();
  std::unique_ptr<TBitmap> picture = std::make_unique<TBitmap>();
  try {
    LoadImageFile(*picture, fileName);
  } catch (const EGameError& e) {
    platform::Log("face picture " + fileName + " not shown: " + e.what());
    picture.reset();
  }
  return pictures_.emplace(fileName, std::move(picture)).first->second.get();
}

TWukSaveFileWindow::TWukSaveFileWindow(TGameState& state, int32_t slot) : TWukWindow(state), Slot(slot) {
  for (TNimbalSheet& face : Faces) {
    face.SetSize(48, 48);
    face.Transparent = true;
  }
}

// Can be called again on the same window. SaveTime decides whether the slot counts as filled, and
// it is 0 when the read fails or the slot is damaged, so header values left from elsewhere are not
// shown.
void TWukSaveFileWindow::SetupSlot(TWukgSaveData& root, bool saveMode, bool damaged,
                                   TWukFacePictures& pictures) {
  const TWukVocabulary& t = Terms();
  TWukWindow::Setup(0, 0, 320, 64);
  ItemCount = 1;
  ItemWidth = 6 * static_cast<int32_t>(t.File.size()) + 15;

  const bool read = root.LoadHeader(Slot) && !damaged;
  const TWukgSaveHeader& header = *State().Header;
  SaveTime = read ? header.SaveTime : 0;
  const bool holds = SaveTime > 0;
  DrawText(8, 8, t.File + "\x01" + Format("%2d", Slot), holds || saveMode ? 0 : 3, true);

  // Comes before the early return, so a slot that has become empty drops its former faces.
  for (TNimbalSheet& face : Faces) face.Clear();
  if (!holds) return;

  DrawText(8, 24, header.LeaderName, 0, true);
  DrawText(8, 40, t.LevelShort, 1, true);
  DrawText(20, 40, Format("%2d", header.LeaderLevel), 0, true);
  DrawText(50, 40, t.HpShort, 1, true);
  DrawText(62, 40, Format("%3d", header.LeaderHp), 0, true);

  for (int32_t i = 0; i < 4; ++i) {
    const std::string name = header.FaceName(i);
    if (name.empty()) continue;
    const TBitmap* picture = pictures.Picture(FindAssetFile(name, "FaceSet", PictureExtensions));
    if (!picture) continue;
    // The picture is a grid of 48-pixel cells, four to a row: index 6 gives column 2 and row 1, so
    // the source is (96, 48).
    const int32_t index = header.FaceIndex(i);
    const TPoint source{delphi::ModT(index, 4) * 48, delphi::DivT(index, 4) * 48};
    try {
      Faces[static_cast<size_t>(i)].LoadFromBitmap(*picture, source);
    } catch (const EGameError&) {
      // A picture that is not 8-bit leaves the face blank.
      Faces[static_cast<size_t>(i)].Clear();
    }
  }
}

void TWukSaveFileWindow::Draw() {
  TWukWindow::Draw();
  if (!IsVisible() || !State().Draw) return;
  TNimbalBoard& screen = State().Draw->ScreenBoard();
  for (int32_t i = 0; i < 4; ++i) {
    TNimbalSheet& face = Faces[static_cast<size_t>(i)];
    // The faces start at x offsets 96, 152, 208 and 264; the last ends at 312, inside the
    // 320-pixel width.
    screen.Draw(X + 96 + 56 * i, Y + 8, face, face.BoundsRect());
  }
}
