// Where the outlines of the gradient text come from: AGG's outline font engine
// for the platform with a glyph cache on it. One is made for each rebuild of
// a title's image and dropped afterwards.
//
// On Linux the engine is AGG's FreeType engine; the face is found through
// fontconfig (see GlyphSource_freetype.cpp). On Windows it is the engine on
// the system's glyph outlines (GlyphOutlineEngine_win32.h), the face created
// by name with the weight (see GlyphSource_win32.cpp).
#pragma once

#include <atomic>

#include <agg_font_cache_manager.h>
#ifdef _WIN32
#include "vector/GlyphOutlineEngine_win32.h"
using GlyphEngineBase = GlyphOutlineEngine;
#else
#include <agg_font_freetype.h>
using GlyphEngineBase = agg::font_engine_freetype_int16;
#endif

class PixelBuffer;

class GlyphSource {
 public:
  // The engine, counting the glyphs it is asked to prepare. A character the
  // face has no glyph for is refused rather than drawn as the face's
  // missing-glyph box, so the caller skips it.
  class Engine : public GlyphEngineBase {
   public:
    explicit Engine(unsigned maxFaces) : GlyphEngineBase(maxFaces) {}
    bool prepare_glyph(unsigned glyphCode);
  };
  using Cache = agg::font_cache_manager<Engine>;

  // The target the glyphs are drawn into; the Win32 engine needs its device
  // context, the FreeType engine nothing.
  explicit GlyphSource(PixelBuffer& target);
  GlyphSource(const GlyphSource&) = delete;
  GlyphSource& operator=(const GlyphSource&) = delete;

  // Creates the face with outline glyphs: em height `height` pixels, weight
  // 100-900, y axis pointing down, hinting on. False if no such face can be
  // had; the cache then yields no glyphs.
  bool createFont(const char* face, int height, int weight);

  Cache& cache() { return glyphCache; }

  // How many sources have been made, and how many glyphs their engines have
  // prepared, since the module was loaded.
  static unsigned long sourcesCreated() { return created.load(std::memory_order_relaxed); }
  static unsigned long glyphsPrepared() { return prepared.load(std::memory_order_relaxed); }

 private:
  Engine engine;
  Cache glyphCache;

  static std::atomic<unsigned long> created;
  static std::atomic<unsigned long> prepared;
};
