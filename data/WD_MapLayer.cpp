/*
 * Keeps a layer's cells in one row-major vector and checks each access against its size. Resize
 * keeps width_, height_ and cells_ in step; the constructor reaches it through Reset.
 */
#include "data/WD_MapLayer.h"

#include <algorithm>

TWukMapLayer::TWukMapLayer(int32_t fillTile, TWukMap* owner) : fillTile_(fillTile), owner_(owner) { Reset(); }

void TWukMapLayer::Reset() {
  Resize(20, 15);
  // Resize keeps the old overlap, so Fill has to follow to wipe it.
  Fill();
}

void TWukMapLayer::Fill() { std::fill(cells_.begin(), cells_.end(), static_cast<uint16_t>(fillTile_)); }

int32_t TWukMapLayer::GetTile(int32_t x, int32_t y) const {
  if (width_ <= 0 || height_ <= 0) return -1;
  if (x < 0 || x >= width_) {
    if (!wrapH_) return -1;
    // The remainder keeps the sign of x: -1 on a width of 20 stays -1, and the next line makes it
    // 19.
    x %= width_;
    if (x < 0) x += width_;
  }
  if (y < 0 || y >= height_) {
    if (!wrapV_) return -1;
    y %= height_;
    if (y < 0) y += height_;
  }
  return cells_[static_cast<size_t>(y) * width_ + x];
}

void TWukMapLayer::SetTile(int32_t x, int32_t y, int32_t id) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  cells_[static_cast<size_t>(y) * width_ + x] = static_cast<uint16_t>(id);
}

void TWukMapLayer::Resize(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) {
    w = std::max(w, 0);
    h = std::max(h, 0);
  }
  std::vector<uint16_t> old;
  old.swap(cells_);
  const size_t count = (w > 0 && h > 0) ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
  cells_.assign(count, static_cast<uint16_t>(fillTile_));
  const int32_t cw = std::min(w, width_);
  const int32_t ch = std::min(h, height_);
  if (count > 0 && !old.empty()) {
    for (int32_t y = 0; y < ch; ++y) {
      std::copy_n(old.begin() + static_cast<size_t>(y) * width_, cw,
                  cells_.begin() + static_cast<size_t>(y) * w);
    }
  }
  // Set last, because the copy above still needs the old width to find the old rows.
  width_ = w;
  height_ = h;
}
