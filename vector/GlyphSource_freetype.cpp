// Glyph outlines from FreeType, the face found through fontconfig.
//
// "Verdana", a Windows core font, is rarely installed here; when it is not,
// its substitutes are used: "Veranda" (Debian's fonts-arkpandora, made as its
// replacement, with a bold face) and, last, "DejaVu Sans" (fonts-dejavu-core),
// of the same wide humanist design. Besides the font configuration's own
// files, the only file read is the chosen font file.

#include "vector/GlyphSource.h"

#include <strings.h>

#include "vector/FontFile.h"

std::atomic<unsigned long> GlyphSource::created{0};
std::atomic<unsigned long> GlyphSource::prepared{0};

namespace {

constexpr unsigned kMaxFaces = 32;
constexpr unsigned kMaxFonts = 32;

bool findFace(const char* face, int weight, FontFile& file) {
  if (FontFile::find(face, weight, file)) return true;
  if (strcasecmp(face, "Verdana") == 0)
    return FontFile::find("Veranda", weight, file) || FontFile::find("DejaVu Sans", weight, file);
  return false;
}

}  // namespace

bool GlyphSource::Engine::prepare_glyph(unsigned glyphCode) {
  prepared.fetch_add(1, std::memory_order_relaxed);
  // Glyph index 0 is the face's missing-glyph box.
  return font_engine_freetype_int16::prepare_glyph(glyphCode) && glyph_index() != 0;
}

GlyphSource::GlyphSource(PixelBuffer&) : engine(kMaxFaces), glyphCache(engine, kMaxFonts) {
  created.fetch_add(1, std::memory_order_relaxed);
}

bool GlyphSource::createFont(const char* face, int height, int weight) {
  if (!face || height <= 0) return false;
  FontFile file;
  if (!findFace(face, weight, file)) return false;
  if (!engine.load_font(file.path.c_str(), static_cast<unsigned>(file.index), agg::glyph_ren_outline)) return false;
  engine.hinting(true);
  engine.flip_y(true);
  return engine.height(height);
}
