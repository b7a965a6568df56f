/*
 * Works out where each tile id's picture lies on the sheet and draws it. Two sets of tables do the
 * lookup: quarter positions, the same for any sheet and built once, and per-chip cells with blank,
 * opaque and link flags, rebuilt from the pixels whenever a sheet is loaded. DrawTile picks a
 * branch by id range, combines the tables with the animation frame and hands the result to
 * DrawCell or DrawQuarters. A record must be bound through SetChipSet before drawing, as the water
 * timing comes from it.
 */
#include "data/GR_ChipSet.h"

#include "data/RuntimeData.h"
#include "data/WD_AutoTile.h"
#include "data/WD_ChipSet.h"
#include "media/GameErrors.h"
#include "media/NimbalBoard.h"
#include "media/NimbalSheet.h"

namespace {

constexpr int32_t kSheetWidth = 480, kSheetHeight = 256;

constexpr uint16_t Cell(int32_t x, int32_t y) { return static_cast<uint16_t>((y << 8) | x); }
constexpr int32_t CellX(uint16_t c) { return c & 0xFF; }
constexpr int32_t CellY(uint16_t c) { return c >> 8; }

// Blocks 0-17: water (all three share the first cell), animated, autotiles.
constexpr uint16_t kBlockCells[18] = {
    Cell(0, 0),  Cell(0, 0),  Cell(0, 0),   Cell(6, 8),   Cell(8, 8),   Cell(10, 8),
    Cell(0, 16), Cell(6, 16), Cell(0, 24),  Cell(6, 24),  Cell(12, 0),  Cell(18, 0),
    Cell(12, 8), Cell(18, 8), Cell(12, 16), Cell(18, 16), Cell(12, 24), Cell(18, 24),
};

TRect UnitRect(int32_t ux, int32_t uy, int32_t wUnits, int32_t hUnits) {
  return Bounds(ux * 8, uy * 8, wUnits * 8, hUnits * 8);
}

// Quarter positions of every pattern, in 8-pixel units: for water blocks 0,
// 1 and 2 (absolute, before deep pieces and animation) and for autotiles
// (relative to the block cell).
struct QuarterTables {
  int8_t waterX[3][50][4], waterY[3][50][4];
  int8_t autoX[50][4], autoY[50][4];
};

// Quarters run upper left, upper right, lower left, lower right, so bit 0 of q is the column and
// bit 1 the row. Each entry already includes that offset, which leaves DrawTile to add only the
// block cell or the animation step.
QuarterTables BuildQuarterTables() {
  QuarterTables t{};
  for (int p = 0; p < 50; ++p) {
    for (int q = 0; q < 4; ++q) {
      const int qx = q % 2, qy = q / 2;
      const TQuarterPart part = kPatternQuarters[p][q];
      for (int b = 0; b < 3; ++b) {
        int row, column = qx;
        bool centre = false;
        if (part == qpS) {
          row = b < 2 ? qy : 12 + qy;
        } else if (part == qpI) {
          row = 6 + qy;
        } else {
          // Only borders that touch this quarter count: a part bordered elsewhere is drawn here
          // like one without borders.
          const uint8_t borders = PartBorders(part) & QuarterBorders(q);
          const bool side = (borders & (kBorderL | kBorderR)) != 0,
                     topBottom = (borders & (kBorderT | kBorderB)) != 0;
          if (side && topBottom) {
            row = qy;
          } else if (side) {
            row = 2 + qy;
          } else if (topBottom) {
            row = 4 + qy;
          } else {
            row = (b < 2 ? 8 : 14) + qy;
            centre = true;
          }
        }
        // Block 1 has its own edge pieces six units to the right of those of blocks 0 and 2; the
        // centre pieces of all three stay in the first columns.
        if (b == 1 && !centre) column = 6 + qx;
        t.waterX[b][p][q] = static_cast<int8_t>(column);
        t.waterY[b][p][q] = static_cast<int8_t>(row);
      }
      // Autotile frame parts: a 3 x 3 grid of 16 x 16 parts below the first
      // two quarter rows.
      int i = 1, j = 1;
      switch (part) {
        case qpTL:
          i = 0, j = 0;
          break;
        case qpT:
          i = 1, j = 0;
          break;
        case qpTR:
          i = 2, j = 0;
          break;
        case qpL:
          i = 0, j = 1;
          break;
        case qpR:
          i = 2, j = 1;
          break;
        case qpBL:
          i = 0, j = 2;
          break;
        case qpB:
          i = 1, j = 2;
          break;
        case qpBR:
          i = 2, j = 2;
          break;
        default:
          break;
      }
      if (part == qpI) {
        t.autoX[p][q] = static_cast<int8_t>(4 + qx);
        t.autoY[p][q] = static_cast<int8_t>(qy);
      } else if (part == qpS) {
        t.autoX[p][q] = static_cast<int8_t>(qx);
        t.autoY[p][q] = static_cast<int8_t>(qy);
      } else {
        // The lower right quarter of qpBR has i = j = 2 and qx = qy = 1, giving (5, 7), the last
        // unit of the 6 x 8 block.
        t.autoX[p][q] = static_cast<int8_t>(2 * i + qx);
        t.autoY[p][q] = static_cast<int8_t>(2 + 2 * j + qy);
      }
    }
  }
  return t;
}

const QuarterTables& Quarters() {
  static const QuarterTables tables = BuildQuarterTables();
  return tables;
}

}  // namespace

TWukChipSetGraphic::TWukChipSetGraphic() : sheet_(std::make_unique<TNimbalSheet>()) {
  sheet_->SetSize(kSheetWidth, kSheetHeight);
  BuildTables();
}

TWukChipSetGraphic::~TWukChipSetGraphic() = default;

void TWukChipSetGraphic::SetChipSet(const TWukChipSetItem* record) {
  // Bound before the load, so the record stays set even when the picture raises an error.
  chipSet_ = record;
  LoadChipSheet(record != nullptr ? record->SheetName : std::string());
}

void TWukChipSetGraphic::LoadChipSheet(const std::string& name) {
  if (loaded_ && name == loadedName_) return;
  // The name counts as loaded only once its picture has loaded, so a failed
  // load is tried again; the tables follow the sheet either way.
  struct Rebuild {
    TWukChipSetGraphic* self;
    ~Rebuild() { self->BuildTables(); }
  } rebuild{this};
  // loadedName_ keeps the old name if the load throws; this flag then stops the early return from
  // accepting that name for a sheet already cleared.
  loaded_ = false;
  sheet_->SetSize(kSheetWidth, kSheetHeight);
  sheet_->Clear();
  sheet_->LoadFromFile(FindAssetFile(name, "ChipSet", PictureExtensions), true);
  loadedName_ = name;
  loaded_ = true;
}

void TWukChipSetGraphic::BuildTables() {
  const TNimbalSheet& s = *sheet_;
  auto solid = [&](const TRect& r) { return s.IsRectSolid(r); };
  for (int c = 0; c < 3; ++c) {
    // The three water blocks share pieces, so they share one verdict: a hole anywhere in the water
    // area makes all of them not opaque.
    chips_[c] =
        ChipEntry{kBlockCells[c], 0, false, solid(Bounds(0, 0, 96, 64)) && solid(Bounds(0, 64, 48, 64))};
  }
  for (int c = 3; c < 6; ++c) {
    chips_[c] = ChipEntry{kBlockCells[c], 0, false, solid(Bounds(48 + (c - 3) * 16, 64, 16, 64))};
  }
  for (int i = 6; i < 18; ++i) {
    const uint16_t cell = kBlockCells[i];
    // The 16 x 16 square beside the block's first one names its link: the first autotile block
    // whose own top-left square has the same pixels is taken, so the lowest number wins among
    // equals, and -1 means no match.
    const TRect marker = Bounds(CellX(cell) * 8 + 16, CellY(cell) * 8, 16, 16);
    int32_t linked = -1;
    for (int j = 6; j < 18; ++j) {
      if (s.RectsEqual(Bounds(CellX(kBlockCells[j]) * 8, CellY(kBlockCells[j]) * 8, 16, 16), marker)) {
        linked = j;
        break;
      }
    }
    chips_[i] = ChipEntry{cell, linked, false, solid(Bounds(CellX(cell) * 8, CellY(cell) * 8, 48, 64))};
  }
  for (int c = 18; c < 162; ++c) {
    const int k = c - 18;
    // Six chips make a row and 16 rows a column group. Chip 118 has k = 100, so it is the fifth
    // chip in the second group's first row: cell (44, 0).
    const uint16_t cell = Cell((k / 96) * 12 + (k % 6) * 2 + 24, ((k % 96) / 6) * 2);
    const TRect r = UnitRect(CellX(cell), CellY(cell), 2, 2);
    chips_[c] = ChipEntry{cell, -1, s.IsRectBlank(r), solid(r)};
  }
  for (int u = 0; u < 144; ++u) {
    // Upper chips carry on where the lower ones end, 48 places into a group: u = 0 gives cell (36,
    // 16) and u = 48 gives (48, 0).
    const uint16_t cell = Cell(((u + 48) / 96) * 12 + (u % 6) * 2 + 36, (((u + 48) % 96) / 6) * 2);
    upper_[u] = UpperEntry{cell, s.IsRectBlank(UnitRect(CellX(cell), CellY(cell), 2, 2))};
  }
}

int32_t TWukChipSetGraphic::LinkedBlock(int32_t block) const {
  if (block < 0 || block > 17) return -1;
  return chips_[block].linked;
}

bool TWukChipSetGraphic::IsTileOpaque(int32_t id) const {
  if (id < 0 || id > 99999) return false;
  // Ids between the blocks (3150-3999, 4600-4999) and ids past the last
  // lower chip draw nothing, so they cover nothing.
  if ((id >= 3150 && id < 4000) || (id >= 4600 && id < 5000)) return false;
  const int32_t chip = TileToChipIndex(id);
  if (chip < 0 || chip > 161) return false;
  return chips_[chip].opaque;
}

bool TWukChipSetGraphic::IsChipBlank(int32_t chip) const {
  return chip >= 0 && chip < 162 && chips_[chip].blank;
}
bool TWukChipSetGraphic::IsUpperChipBlank(int32_t u) const { return u >= 0 && u < 144 && upper_[u].blank; }
// The fallback 0 is also the real cell of chips 0 to 2, so it doesn't tell a caller that the index
// was out of range.
uint16_t TWukChipSetGraphic::ChipCell(int32_t chip) const {
  return chip >= 0 && chip < 162 ? chips_[chip].cell : 0;
}
uint16_t TWukChipSetGraphic::UpperChipCell(int32_t u) const { return u >= 0 && u < 144 ? upper_[u].cell : 0; }

void TWukChipSetGraphic::SetTransparent(bool transparent) { sheet_->Transparent = transparent; }

void TWukChipSetGraphic::SetDepthAlpha(int32_t level) { sheet_->SetOpacity(255 - 30 * level); }

void TWukChipSetGraphic::DrawCell(TNimbalBoard& board, int32_t x, int32_t y, int32_t size, int32_t ux,
                                  int32_t uy) {
  const TRect src = UnitRect(ux, uy, 2, 2);
  if (size == 16) {
    board.Draw(x, y, *sheet_, src);
  } else {
    board.StretchDraw(Bounds(x, y, size, size), *sheet_, src);
  }
}

void TWukChipSetGraphic::DrawQuarters(TNimbalBoard& board, int32_t x, int32_t y, int32_t size,
                                      const int32_t (&ux)[4], const int32_t (&uy)[4]) {
  // Four quarters that form one whole 2 x 2 square need a single draw.
  if (ux[1] == ux[0] + 1 && uy[1] == uy[0] && ux[2] == ux[0] && uy[2] == uy[0] + 1 && ux[3] == ux[0] + 1 &&
      uy[3] == uy[0] + 1) {
    DrawCell(board, x, y, size, ux[0], uy[0]);
    return;
  }
  const int32_t half = size / 2;
  for (int q = 0; q < 4; ++q) {
    const TRect src = UnitRect(ux[q], uy[q], 1, 1);
    const int32_t dx = x + (q % 2) * half, dy = y + (q / 2) * half;
    if (half == 8) {
      board.Draw(dx, dy, *sheet_, src);
    } else {
      board.StretchDraw(Bounds(dx, dy, half, half), *sheet_, src);
    }
  }
}

void TWukChipSetGraphic::DrawTile(TNimbalBoard& board, int32_t x, int32_t y, int32_t size, int32_t id,
                                  int32_t frame) {
  GAME_ASSERT_AT(id >= 0, 488);
  GAME_ASSERT_AT(chipSet_ != nullptr, 489);
  // A negative counter would give negative steps and read left of or above the pieces.
  if (frame < 0) frame = 0;
  const QuarterTables& t = Quarters();

  if (id < 3000) {
    // Id 1237 is block 1, pattern 37, deep 237 / 50 = 4: bit 2 is set, so only the lower left
    // quarter is deep.
    const int32_t b = id / 1000, p = id % 50, deep = (id % 1000) / 50;
    int32_t ux[4], uy[4];
    for (int q = 0; q < 4; ++q) {
      ux[q] = t.waterX[b][p][q];
      uy[q] = t.waterY[b][p][q];
      if (deep & (1 << q)) {
        ux[q] = q % 2;
        uy[q] = (b < 2 ? 10 : 12) + q / 2;
      }
    }
    const int32_t step = chipSet_->WaterAnimationSpeed != 0 ? frame / 12 : frame / 24;
    int32_t offset;
    if (chipSet_->WaterAnimationOrder == 0) {
      offset = (step % 4) * 2;
      if (offset == 6) offset = 2;  // frames 0, 1, 2, 1
    } else {
      offset = (step % 3) * 2;
    }
    // Added after the deep pieces are chosen, so those animate too.
    for (int q = 0; q < 4; ++q) ux[q] += offset;
    DrawQuarters(board, x, y, size, ux, uy);
  } else if (id < 4000) {
    const int32_t chip = (id - 3000) / 50 + 3;
    if (chip > 5) return;  // no animated block there
    const uint16_t cell = chips_[chip].cell;
    // Four pictures stand one below another, each shown for six frames: frame 20 takes the fourth,
    // six units down.
    DrawCell(board, x, y, size, CellX(cell), CellY(cell) + ((frame / 6) % 4) * 2);
  } else if (id < 5000) {
    const int32_t chip = (id - 4000) / 50 + 6;
    if (chip > 17) return;  // no autotile block there
    const uint16_t cell = chips_[chip].cell;
    const int32_t p = id % 50;
    int32_t ux[4], uy[4];
    for (int q = 0; q < 4; ++q) {
      ux[q] = CellX(cell) + t.autoX[p][q];
      uy[q] = CellY(cell) + t.autoY[p][q];
    }
    DrawQuarters(board, x, y, size, ux, uy);
  } else if (id < 10000) {
    // Maps 5000 to chip 18 and 5143 to chip 161.
    const int32_t chip = id - 4982;
    if (chip > 161) return;  // an id without a chip draws nothing
    if (chips_[chip].blank && sheet_->Transparent) return;
    DrawCell(board, x, y, size, CellX(chips_[chip].cell), CellY(chips_[chip].cell));
  } else if (id < 20000) {
    int32_t u = id - 10000;
    // Unlike the lower layer, ids past the end draw the last chip: 10200 is drawn as 10143.
    if (u > 143) u = 143;
    if (upper_[u].blank && sheet_->Transparent) return;
    DrawCell(board, x, y, size, CellX(upper_[u].cell), CellY(upper_[u].cell));
  }
}
