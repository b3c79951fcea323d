// Glyph outlines from the Windows font system.
//
// "Verdana" is asked for by name; where it is not installed the system's own
// font substitution picks the face.

#include "vector/GlyphSource.h"

std::atomic<unsigned long> GlyphSource::created{0};
std::atomic<unsigned long> GlyphSource::prepared{0};

namespace {

constexpr unsigned kMaxFaces = 32;
constexpr unsigned kMaxFonts = 32;

}  // namespace

bool GlyphSource::Engine::prepare_glyph(unsigned glyphCode) {
  prepared.fetch_add(1, std::memory_order_relaxed);
  return GlyphOutlineEngine::prepare_glyph(glyphCode);
}

GlyphSource::GlyphSource(PixelBuffer&) : engine(kMaxFaces), glyphCache(engine, kMaxFonts) {
  created.fetch_add(1, std::memory_order_relaxed);
}

bool GlyphSource::createFont(const char* face, int height, int weight) {
  if (!face || height <= 0) return false;
  return engine.create_font(face, height, weight, true);
}
