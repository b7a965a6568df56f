// The random dungeon generator: a new floor plan for a map that is rebuilt
// whenever the party enters it (passages, rooms, maze or open field), with
// autotiled floors and walls and, in the open field, 2 x 2 decorations on
// the upper layer.
//
// The order of the Random calls below is the order of drawing; keep it.
// Every write is bounded by the grid: cells of events, the party or
// vehicles that lie outside the map are brought inside, and lines stop at
// the grid's edge even when the floor tile is 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "data/WD_MapLayer.h"
#include "media/GameRandom.h"

namespace {

// Room numbers are 30000 + i for any number of waypoints, so "empty" is a
// value no room can have.
constexpr int32_t kEmptyRoom = -1;

struct Point {
  int32_t x;
  int32_t y;
};

// A bounded cell array: reads outside give 0 and writes outside are dropped, so the drawing code
// may step over the edge without testing.
class Grid {
 public:
  Grid(int32_t w, int32_t h, int32_t value)
      : w_(w), h_(h), cells_(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), value) {}
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  int32_t Get(int32_t x, int32_t y) const { return Inside(x, y) ? cells_[Index(x, y)] : 0; }
  void Set(int32_t x, int32_t y, int32_t v) {
    if (Inside(x, y)) cells_[Index(x, y)] = v;
  }
  int32_t Width() const { return w_; }
  int32_t Height() const { return h_; }
  // The outermost rows and columns.
  void SetRing(int32_t v) {
    for (int32_t x = 0; x < w_; ++x) {
      Set(x, 0, v);
      Set(x, h_ - 1, v);
    }
    for (int32_t y = 0; y < h_; ++y) {
      Set(0, y, v);
      Set(w_ - 1, y, v);
    }
  }

 private:
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * w_ + x; }
  int32_t w_, h_;
  std::vector<int32_t> cells_;
};

int32_t ClampInto(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// One generation pass over one layer. Prepare must run first, since it sets the tiles, the wall
// height and the waypoints; then either RunUpper or RunLower follows. The layer and the settings
// are held by reference and must outlive the run.
class DungeonRun {
 public:
  DungeonRun(TWukMapLayer& layer, const TWukDungeonSettings& s)
      : layer_(layer), s_(s), w_(layer.Width()), h_(layer.Height()), a_(w_, h_, 0), b_(w_, h_, kEmptyRoom) {}

  void Prepare(bool upper, int32_t partyX, int32_t partyY) {
    for (int i = 0; i < 18; ++i) tiles_[i] = s_.tiles[i];
    if (upper) {
      tiles_[1] = tiles_[3] = tiles_[4] = tiles_[5] = 0;
    } else {
      for (int i = 6; i < 18; ++i) tiles_[i] = 0;
    }
    // A variant that is switched off becomes the plain floor tile, so the later draw for variants
    // still happens but changes nothing.
    if (!s_.floorVariantA) tiles_[4] = tiles_[3];
    if (!s_.floorVariantB) tiles_[5] = tiles_[3];
    wall_ = s_.twoCellWalls ? 2 : 1;

    const int32_t events = static_cast<int32_t>(s_.eventCells.size());
    // The extra 5 guarantees room for the party at index events, three vehicles after it and at
    // least one random point. A 50 x 50 map with 3 events gets 3 + 1 + 5 = 9 points.
    const int32_t n = events + (w_ + h_) / 100 + 5;
    points_.assign(static_cast<size_t>(n), Point{0, 0});
    for (int32_t i = 0; i < events; ++i) {
      Point p{s_.eventCells[i].x, s_.eventCells[i].y};
      // Events on (or beyond) the edge are moved one cell inside.
      p.x = ClampInto(p.x, 1, w_ - 2);
      p.y = ClampInto(p.y, 1, h_ - 2);
      // On a map one cell wide or high the range 1 to size - 2 is empty and the clamp can land
      // outside, so the point is brought back into the grid.
      points_[i] = IntoGrid(p);
    }
    // Points are drawn for the party and vehicle slots too, although these may be overwritten
    // below; the number of draws thus does not depend on who is present.
    for (int32_t i = events; i < n; ++i) {
      Point p;
      p.x = Random(w_ - 2) + 1;
      p.y = Random(h_ - 3) + 2;
      points_[i] = IntoGrid(p);
    }
    for (int kind = 1; kind <= 3; ++kind) {
      if (s_.vehicleHere[kind - 1]) {
        points_[events + kind] = IntoGrid(Point{s_.vehicleCells[kind - 1].x, s_.vehicleCells[kind - 1].y});
      }
    }
    // A negative partyX keeps the random point already in this slot.
    if (partyX >= 0) points_[events] = IntoGrid(Point{partyX, partyY});
    // Passages and Rooms join neighbouring points of the list, so this shuffle decides which
    // places get connected.
    for (int32_t i = 0; i < n; ++i) {
      const int32_t j = Random(n);
      std::swap(points_[i], points_[j]);
    }
  }

  void RunUpper() {
    layer_.Fill();
    if (s_.layoutKind != 3) return;
    // In this pass a_ records occupied cells. Marking the waypoints keeps the visible decoration
    // tiles off events, party and vehicles.
    for (const Point& p : points_) a_.Set(p.x, p.y, 1);
    const int32_t fill = layer_.FillTile();
    // Not reset per cell: after a placement it stays true until a test below finds an occupied
    // cell.
    bool place = false;
    // The limits keep each 2 x 2 block off the last row and column.
    for (int32_t y = wall_; y <= h_ - 3; ++y) {
      for (int32_t x = 1; x <= w_ - 3; ++x) {
        for (int set = 0; set < 3; ++set) {
          if (set == 0) {
            if (Random(32) == 0) place = true;
          } else if (set == 1) {
            // The switch is tested first, so a disabled set makes no Random call.
            if (s_.decorationSet2 && Random(64) == 0) place = true;
          } else {
            if (s_.decorationSet3 && Random(128) == 0) place = true;
          }
          // Set 0 uses tiles 6 to 9, set 1 10 to 13 and set 2 14 to 17, in the order top-left,
          // top-right, bottom-left, bottom-right.
          const int32_t* t = &tiles_[6 + set * 4];
          if (a_.Get(x, y) != 0) place = false;
          // A part equal to the fill tile is exempt from the occupancy test; the top-left cell is
          // tested in every case.
          if (t[1] != fill && a_.Get(x + 1, y) != 0) place = false;
          if (t[2] != fill && a_.Get(x, y + 1) != 0) place = false;
          if (t[3] != fill && a_.Get(x + 1, y + 1) != 0) place = false;
          if (place) {
            const Point cells[4] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
            for (int q = 0; q < 4; ++q) {
              layer_.SetTile(cells[q].x, cells[q].y, t[q]);
              a_.Set(cells[q].x, cells[q].y, t[q]);
            }
          }
        }
      }
    }
  }

  // Covers the layer with the base tile, plans the floor in a_, adjusts the plan, then draws
  // floors and finally walls. Only the plan decides where walls go, so it must be complete before
  // the drawing loops.
  void RunLower() {
    const int32_t base = tiles_[0], floor = tiles_[3];
    for (int32_t y = 0; y < h_; ++y)
      for (int32_t x = 0; x < w_; ++x) layer_.SetTile(x, y, base);

    switch (s_.layoutKind) {
      case 0:
        Passages();
        break;
      case 1:
        Rooms();
        break;
      case 2:
        Maze();
        break;
      case 3:
        for (int32_t y = wall_; y <= h_ - 1; ++y)
          for (int32_t x = 1; x <= w_ - 1; ++x) a_.Set(x, y, floor);
        break;
      default:
        break;
    }

    layer_.SetAutoTileTerrain(static_cast<uint16_t>(base));
    for (int32_t y = 0; y < h_; ++y)
      for (int32_t x = 0; x < w_; ++x) layer_.PlaceAutoTileAndRefresh(x, y);

    // Widens each passage by one cell to the left, then one up. Both loops run upwards and read a
    // neighbour not yet changed; running downwards would smear a floor cell across the whole row
    // or column. A single cell at (10, 5) becomes the block (9, 4) to (10, 5).
    if (s_.widePassages > 0) {
      for (int32_t y = 1; y <= h_ - 1; ++y)
        for (int32_t x = 1; x <= w_ - 2; ++x)
          if (a_.Get(x + 1, y) != 0) a_.Set(x, y, a_.Get(x + 1, y));
      for (int32_t y = 1; y <= h_ - 2; ++y)
        for (int32_t x = 1; x <= w_ - 1; ++x)
          if (a_.Get(x, y + 1) != 0) a_.Set(x, y, a_.Get(x, y + 1));
    }

    for (const Point& p : points_)
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
          if (dx != 0 || dy != 0) a_.Set(p.x + dx, p.y + dy, floor);

    if (s_.solidBorder) a_.SetRing(0);
    // Comes after the ring is cleared, so a waypoint on the border keeps its floor even with a
    // solid border.
    for (const Point& p : points_) a_.Set(p.x, p.y, floor);

    // Every cell that holds the floor tile draws, also when the floor tile
    // is 0 and the cell has no floor: the draws that follow depend on it.
    for (int32_t y = 0; y < h_; ++y) {
      for (int32_t x = 0; x < w_; ++x) {
        if (a_.Get(x, y) != floor) continue;
        // Of 16 outcomes, three give the first variant, one the second, and twelve leave the plain
        // floor.
        const int32_t r = Random(16);
        if (r >= 1 && r <= 3) {
          a_.Set(x, y, tiles_[4]);
        } else if (r == 4) {
          a_.Set(x, y, tiles_[5]);
        }
      }
    }

    for (int32_t y = 0; y < h_; ++y) {
      for (int32_t x = 0; x < w_; ++x) {
        const int32_t t = a_.Get(x, y);
        if (t == 0) continue;
        layer_.SetAutoTileTerrain(static_cast<uint16_t>(t));
        layer_.PlaceAutoTileAndRefresh(x, y);
      }
    }

    // Draws walls above floor cells with nothing directly above. A gap too low for a wall is
    // filled with floor instead: with two-cell walls, floor in rows 7 and 10 turns rows 8 and 9
    // into floor. These cells go to the layer only; a_ stays unchanged, so one wall does not
    // influence the test for the next.
    for (int32_t y = 1; y <= h_ - 1; ++y) {
      for (int32_t x = 0; x <= w_ - 1; ++x) {
        if (a_.Get(x, y) == 0) continue;
        int32_t t1 = 0, t2 = 0;
        if (a_.Get(x, y - 1) == 0) {
          t1 = (y - 2 >= 0 && a_.Get(x, y - 2) != 0) ? floor : tiles_[1];
        }
        // The test on y - 2 is needed because Get answers 0 above the map, which would otherwise
        // pass for an empty cell.
        if (s_.twoCellWalls && y - 2 >= 0 && a_.Get(x, y - 1) == 0 && a_.Get(x, y - 2) == 0) {
          t2 = tiles_[2];
          if (y - 3 >= 0 && a_.Get(x, y - 3) != 0) {
            t2 = floor;
            t1 = floor;
          }
        }
        if (t1 != 0) {
          layer_.SetAutoTileTerrain(static_cast<uint16_t>(t1));
          layer_.PlaceAutoTileAndRefresh(x, y - 1);
        }
        if (t2 != 0) {
          layer_.SetAutoTileTerrain(static_cast<uint16_t>(t2));
          layer_.PlaceAutoTileAndRefresh(x, y - 2);
        }
      }
    }
  }

 private:
  Point IntoGrid(Point p) const {
    p.x = ClampInto(p.x, 0, std::max(w_ - 1, 0));
    p.y = ClampInto(p.y, 0, std::max(h_ - 1, 0));
    return p;
  }

  // Links the waypoints in list order. Each corridor returns the start of the next, which may lie
  // partway along the one just dug. Points on the same row or column take CorridorL without
  // drawing the coin toss.
  void Passages() {
    const int32_t floor = tiles_[3];
    Point start = points_.empty() ? Point{0, 0} : points_[0];
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
      const Point end = points_[i + 1];
      if (start.x == end.x || start.y == end.y || Random(2) == 0) {
        start = CorridorL(start, end, floor);
      } else {
        start = CorridorLMirrored(start, end, floor);
      }
    }
  }

  // Both ends included; a cell of the row may become the branch point.
  Point CorridorL(Point from, Point to, int32_t tile) {
    // From (2, 3) to (6, 8) this digs row 3 and then column 6. Each row cell has a 1 in 16 chance
    // to become the branch point; the last hit wins, and without one the next corridor starts at
    // the target.
    Point branch = to;
    if (from.x < to.x) {
      for (int32_t x = from.x; x <= to.x; ++x) {
        a_.Set(x, from.y, tile);
        if (Random(16) == 15) branch = Point{x, from.y};
      }
      Column(to.x, from.y, to.y, tile);
    } else {
      for (int32_t x = to.x; x <= from.x; ++x) {
        a_.Set(x, to.y, tile);
        if (Random(16) == 15) branch = Point{x, to.y};
      }
      Column(from.x, from.y, to.y, tile);
    }
    return branch;
  }

  Point CorridorLMirrored(Point from, Point to, int32_t tile) {
    // Digs the other corner of the rectangle: from (2, 3) to (6, 8) it takes row 8 and column 2.
    // It makes no Random calls and always ends at the target.
    if (from.x < to.x) {
      for (int32_t x = to.x; x >= from.x; --x) a_.Set(x, to.y, tile);
      Column(from.x, from.y, to.y, tile);
    } else {
      for (int32_t x = from.x; x >= to.x; --x) a_.Set(x, from.y, tile);
      Column(to.x, from.y, to.y, tile);
    }
    return to;
  }

  void Column(int32_t x, int32_t y1, int32_t y2, int32_t tile) {
    const int32_t step = y1 <= y2 ? 1 : -1;
    for (int32_t y = y1;; y += step) {
      a_.Set(x, y, tile);
      // Tested after the write, so equal ends still fill one cell.
      if (y == y2) break;
    }
  }

  void Rooms() {
    // Corridors come first because they open extra rooms where they cross; the waypoint rooms are
    // then stamped over them.
    for (size_t i = 0; i + 1 < points_.size(); ++i)
      RoomCorridor(points_[i], points_[i + 1], 30000 + static_cast<int32_t>(i));
    for (size_t i = 0; i < points_.size(); ++i) Room(points_[i], 30000 + static_cast<int32_t>(i));
    const int32_t floor = tiles_[3];
    for (int32_t y = 0; y < h_; ++y)
      for (int32_t x = 0; x < w_; ++x)
        if (b_.Get(x, y) != kEmptyRoom) a_.Set(x, y, floor);
  }

  void RoomCell(int32_t x, int32_t y, int32_t v) {
    const int32_t old = b_.Get(x, y);
    // Crossing another corridor's number opens a room here. The room is stamped with v, so the
    // next cells inside it match and open no further one.
    if (old != kEmptyRoom && old != v) Room(Point{x, y}, v);
    b_.Set(x, y, v);
  }

  // The end cells are left out.
  void RoomCorridor(Point from, Point to, int32_t v) {
    const int32_t dx = from.x <= to.x ? 1 : -1;
    for (int32_t x = from.x; x != to.x; x += dx) RoomCell(x, from.y, v);
    const int32_t dy = from.y <= to.y ? 1 : -1;
    for (int32_t y = from.y; y != to.y; y += dy) RoomCell(to.x, y, v);
  }

  void Room(Point c, int32_t v) {
    // Each side reaches half the size plus 0 or 1, so a width of 5 gives 5 to 7 columns before
    // clipping. The separate statements fix the draw order: left, top, right, bottom.
    const int64_t halfW = s_.roomWidth / 2, halfH = s_.roomHeight / 2;
    const int64_t left = std::max<int64_t>(0, c.x - (Random(2) + halfW));
    const int64_t top = std::max<int64_t>(0, c.y - (Random(2) + halfH));
    const int64_t right = std::min<int64_t>(c.x + Random(2) + halfW, w_ - 1);
    const int64_t bottom = std::min<int64_t>(c.y + Random(2) + halfH, h_ - 1);
    for (int64_t y = top; y <= bottom; ++y)
      for (int64_t x = left; x <= right; ++x) b_.Set(static_cast<int32_t>(x), static_cast<int32_t>(y), v);
  }

  void Maze() {
    const int32_t floor = tiles_[3];
    // The ring acts as a barrier that ends walks at the edge. It is removed only after the
    // passages have joined the waypoints.
    a_.SetRing(floor);
    int32_t s;
    if (s_.widePassages > 0) {
      s = s_.twoCellWalls ? 6 : 5;
    } else {
      s = s_.twoCellWalls ? 8 : 6;
    }
    for (int32_t y = 1; y < h_ - 1; y += s) {
      // Walks start from all four sides, heading inwards. The right-hand start column is a
      // multiple of 4 plus 1, like the columns used from the top: a width of 51 gives 49.
      RandomWalk(Point{1, y}, 4, s, 1, floor);
      RandomWalk(Point{(w_ - 2) / 4 * 4 + 1, y}, 4, s, 3, floor);
    }
    for (int32_t x = 1; x < w_ - 1; x += 4) {
      RandomWalk(Point{x, 1}, 4, s, 2, floor);
      RandomWalk(Point{x, (h_ - 2) / 4 * 4 + 1}, 4, s, 0, floor);
    }
    Passages();
    a_.SetRing(0);
  }

  // Headings: 0 up, 1 right, 2 down, 3 left.
  void RandomWalk(Point at, int32_t hStep, int32_t vStep, int32_t d0, int32_t tile) {
    static constexpr int32_t kDx[4] = {0, 1, 0, -1};
    static constexpr int32_t kDy[4] = {-1, 0, 1, 0};
    int32_t back = (d0 + 2) % 4;
    // Every line but the last fills at least one empty cell, so a walk with
    // a visible tile ends within this many lines; the bound keeps a walk
    // with tile 0 from running forever.
    const int64_t maxLines = static_cast<int64_t>(w_) * h_ + 1;
    for (int64_t steps = 0; steps < maxLines; ++steps) {
      int32_t r = Random(8);
      // Half of the draws choose the preferred heading d0, on top of its own 1 in 8.
      if (r > 3) r = d0;
      // A step straight back is turned by one heading, since it would run into the line just dug.
      if (r == back) r = (r + 1) % 4;
      // A walk begins only if its first heading is d0, a chance of 5 in 8; otherwise nothing is
      // dug.
      if (steps == 0 && r != d0) return;
      back = (r + 2) % 4;
      const int32_t len = (r == 1 || r == 3) ? hStep : vStep;
      for (int32_t i = 0; i < len; ++i) {
        const int32_t x = at.x + kDx[r] * i, y = at.y + kDy[r] * i;
        // Meeting any filled cell ends the walk, so lines join existing passages but do not cross
        // them.
        if (!a_.Inside(x, y) || a_.Get(x, y) != 0) return;
        a_.Set(x, y, tile);
      }
      at.x += kDx[r] * len;
      at.y += kDy[r] * len;
    }
  }

  TWukMapLayer& layer_;
  const TWukDungeonSettings& s_;
  int32_t w_, h_;
  Grid a_;  // floor tile per cell, 0 for none
  Grid b_;  // room number per cell, kEmptyRoom for none
  // 0 is the base, 1 and 2 the wall cells one and two above a floor, 3 the floor, 4 and 5 its
  // variants, 6 to 17 the decorations.
  int32_t tiles_[18] = {};
  int32_t wall_ = 1;
  std::vector<Point> points_;
};

}  // namespace

void TWukMapLayer::GenerateDungeon(bool upper, int32_t partyX, int32_t partyY,
                                   const TWukDungeonSettings& settings) {
  // Leaves an empty map before any random number is drawn.
  if (width_ <= 0 || height_ <= 0) return;
  DungeonRun run(*this, settings);
  run.Prepare(upper, partyX, partyY);
  if (upper) {
    run.RunUpper();
  } else {
    run.RunLower();
  }
}
