// The panorama: the picture behind the tile layers. It scrolls with the map
// at half speed, by itself, or in parallax (a picture wider than the screen
// slides from its left edge to its right edge while the map scrolls across).
// The game state holds one for the field; the battle scene owns a second one
// for its backdrop.
//
// Positions are in thirty-seconds of a pixel. The record has no stored
// chunks (save chunk 112 is an empty record); loading it reloads the picture.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "media/NimbalSheet.h"

struct TGameState;
class TNimbalBoard;

class TWukgPanorama : public TCatalogBaseItem {
 public:
  explicit TWukgPanorama(TGameState& state);

  int32_t PositionX = 0;
  int32_t PositionY = 0;
  // The picture, with its left 16 columns and top 16 rows repeated past its
  // right and bottom edges; Transparent is the colour key.
  TNimbalSheet Sheet;
  int32_t PictureWidth = 0;
  int32_t PictureHeight = 0;
  std::string PictureName;
  bool Used = false;
  bool ScrollsH = false;
  bool ScrollsV = false;
  bool AutoH = false;
  bool AutoV = false;
  bool MapLoopsH = false;
  bool MapLoopsV = false;
  bool Parallax = false;
  int32_t SpeedH = 0;
  int32_t SpeedV = 0;
  int32_t MapWidth = 0;
  int32_t MapHeight = 0;

  void DescribeField(int32_t, TCatalogVarData&, bool) override {}
  // Position and picture size to 0; the settings stay.
  void Clear() override;
  // The (empty) record, then LoadPicture.
  void LoadFromStream(TStream& Stream) override;

  // Stores the settings without loading.
  void Setup(const std::string& name, bool used, bool scrollsH, bool scrollsV, bool autoH, bool autoV,
             bool mapLoopsH, bool mapLoopsV, bool colourKey, bool parallax, int32_t speedH, int32_t speedV,
             int32_t mapWidth, int32_t mapHeight);
  // From the folder "Panorama"; a missing picture raises the loader's error.
  void LoadPicture();
  // From the folder "Frame" (the battle backdrop), used or not.
  void LoadFramePicture(const std::string& name);

  void SetPositionX(int32_t v);
  void SetPositionY(int32_t v);
  void MapScrolledRight(int32_t d);
  void MapScrolledLeft(int32_t d);
  void MapScrolledDown(int32_t d);
  void MapScrolledUp(int32_t d);
  // Once a frame, by the field and battle scenes.
  void UpdateAutoScroll();
  void UpdateParallax();
  // The 16 x 16 cell of the picture that belongs at screen (x, y).
  void DrawCell(TNimbalBoard& board, int32_t x, int32_t y, int32_t shakeX, int32_t shakeY);

 private:
  void LoadFrom(const std::string& name, const std::string& folder);

  TGameState& state_;
};
