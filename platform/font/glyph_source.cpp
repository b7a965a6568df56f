/*
 * Finds each character's glyph by a packed 32-bit key and has the source draw it only on a miss,
 * through one process-wide cache.
 */
#include "platform/font/glyph_source.h"

namespace platform {

GlyphCache::GlyphCache(std::unique_ptr<GlyphSource> source) : source_(std::move(source)) {}

const GlyphMask& GlyphCache::Get(const uint8_t* bytes, size_t count, int codePage, GlyphFace face) {
  uint32_t code = bytes[0];
  // Bit 16 marks a pair, so bytes 00 41 give 0x10041, apart from the single byte 41.
  if (count >= 2) code = (code << 8) | bytes[1] | 0x10000u;
  const uint32_t key = code | (static_cast<uint32_t>(face) << 17) | (codePage == 932 ? 1u << 18 : 0u);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(key, source_->Render(bytes, count < 2 ? 1 : 2, codePage, face)).first->second;
}

namespace {
std::unique_ptr<GlyphCache>& TheCache() {
  static std::unique_ptr<GlyphCache> cache;
  return cache;
}
}  // namespace

GlyphCache& Glyphs() {
  auto& cache = TheCache();
  if (!cache) cache = std::make_unique<GlyphCache>(CreateFontGlyphSource());
  return *cache;
}

void UseGlyphSource(std::unique_ptr<GlyphSource> source) {
  // This destroys the old cache, so references its Get returned must not be used afterwards.
  TheCache() = std::make_unique<GlyphCache>(std::move(source));
}

}  // namespace platform
