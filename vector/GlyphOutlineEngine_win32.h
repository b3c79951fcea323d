// A font engine for AGG's glyph cache on the Windows font system: hinted glyph
// outlines from GetGlyphOutlineW (quadratic and cubic curves, in 1/64 pixel)
// and the face's kerning pairs from GetKerningPairsW. It offers what
// agg::font_cache_manager asks of an engine, for outline glyphs only.
//
// Glyphs are asked for by character code; a character the face has no glyph
// for is refused. The engine keeps a memory device context of its own with
// the face selected into it.
#pragma once

#include <string>
#include <vector>

#include <agg_basics.h>
#include <agg_font_cache_manager.h>
#include <agg_path_storage_integer.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_storage_bin.h>

class GlyphOutlineEngine {
 public:
  typedef agg::serialized_integer_path_adaptor<agg::int16, 6> path_adaptor_type;
  typedef agg::serialized_scanlines_adaptor_aa<agg::int8u> gray8_adaptor_type;
  typedef gray8_adaptor_type::embedded_scanline gray8_scanline_type;
  typedef agg::serialized_scanlines_adaptor_bin mono_adaptor_type;
  typedef mono_adaptor_type::embedded_scanline mono_scanline_type;

  // The number of faces is what other engines keep open at once; this one
  // keeps only the last face it made.
  explicit GlyphOutlineEngine(unsigned maxFaces);
  ~GlyphOutlineEngine();
  GlyphOutlineEngine(const GlyphOutlineEngine&) = delete;
  GlyphOutlineEngine& operator=(const GlyphOutlineEngine&) = delete;

  // Creates the face by name: em height `height` pixels, weight 100-900, the
  // y axis pointing down when flipY. False when the system has no font at all
  // for it; the system's own substitutions for a missing face apply.
  bool create_font(const char* face, int height, int weight, bool flipY);

  // What agg::font_cache_manager uses.
  const char* font_signature() const { return signature.c_str(); }
  int change_stamp() const { return changeStamp; }
  bool prepare_glyph(unsigned glyphCode);
  unsigned glyph_index() const { return glyphIndex; }
  unsigned data_size() const { return dataSize; }
  agg::glyph_data_type data_type() const { return dataType; }
  const agg::rect_i& bounds() const { return glyphBounds; }
  double advance_x() const { return advanceX; }
  double advance_y() const { return advanceY; }
  void write_glyph_to(agg::int8u* data) const;
  bool add_kerning(unsigned first, unsigned second, double* x, double* y);

 private:
  struct KerningPair {
    unsigned first;
    unsigned second;
    int amount;
  };

  void releaseFont();
  // Turns the system's outline record into the integer path.
  void decompose(const unsigned char* outline, unsigned size);

  void* dc = nullptr;            // HDC of its own
  void* font = nullptr;          // HFONT selected into dc
  void* previousFont = nullptr;  // what dc held before
  bool flip = false;
  std::string signature;
  int changeStamp = 0;
  std::vector<KerningPair> kerning;
  std::vector<unsigned char> outlineBuffer;
  agg::path_storage_integer<agg::int16, 6> path;

  unsigned glyphIndex = 0;
  unsigned dataSize = 0;
  agg::glyph_data_type dataType = agg::glyph_data_invalid;
  agg::rect_i glyphBounds{1, 1, 0, 0};
  double advanceX = 0.0;
  double advanceY = 0.0;
};
