/*
 * Supplies glyph outlines, advances and kerning through GDI in the form AGG's font cache engines
 * use. The constructor makes a memory DC that holds the selected font for the engine's lifetime.
 * create_font must succeed before prepare_glyph. prepare_glyph fetches a character's native
 * outline and turns it into an integer AGG path in 1/64-pixel steps, along with its bounds and
 * advance. data_size and write_glyph_to then describe that last prepared glyph. Kerning pairs are
 * read once per font and kept sorted for binary search.
 */
#include "vector/GlyphOutlineEngine_win32.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A 16.16 fixed value: for example, value 3 and fract 32768 give 3.5.
double toDouble(const FIXED& value) { return value.value + value.fract / 65536.0; }

// The path keeps 1/64-pixel steps, so 3.5 becomes 224.
agg::int16 toSubpixel(double value) { return static_cast<agg::int16>(std::lround(value * 64.0)); }

}  // namespace

GlyphOutlineEngine::GlyphOutlineEngine(unsigned /*maxFaces*/) : dc(CreateCompatibleDC(nullptr)) {}

// The font is released first so that it is no longer selected in the DC when the DC is deleted.
GlyphOutlineEngine::~GlyphOutlineEngine() {
  releaseFont();
  if (dc) DeleteDC(static_cast<HDC>(dc));
}

void GlyphOutlineEngine::releaseFont() {
  if (!font) return;
  // The font that was selected before is put back, so the font being deleted is no longer in use
  // by the DC.
  SelectObject(static_cast<HDC>(dc), static_cast<HFONT>(previousFont));
  DeleteObject(static_cast<HFONT>(font));
  font = nullptr;
  previousFont = nullptr;
}

bool GlyphOutlineEngine::create_font(const char* face, int height, int weight, bool flipY) {
  // The old face and its kerning are dropped before any check, so a failed call leaves no face and
  // prepare_glyph refuses.
  releaseFont();
  kerning.clear();
  if (!dc || !face || height <= 0) return false;
  // A negative height asks for the em height rather than the cell height.
  HFONT made = CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
  if (!made) return false;
  HDC context = static_cast<HDC>(dc);
  font = made;
  previousFont = SelectObject(context, made);
  flip = flipY;

  // The first call, with no buffer, returns the number of pairs; the second fills that many.
  const DWORD count = GetKerningPairsW(context, 0, nullptr);
  if (count > 0 && count != GDI_ERROR) {
    std::vector<KERNINGPAIR> pairs(count);
    const DWORD got = GetKerningPairsW(context, count, pairs.data());
    if (got != GDI_ERROR) {
      for (DWORD i = 0; i < got && i < count; ++i)
        kerning.push_back({pairs[i].wFirst, pairs[i].wSecond, pairs[i].iKernAmount});
      // Sorted by first, then second character, which is the order the lower_bound in add_kerning
      // relies on.
      std::sort(kerning.begin(), kerning.end(), [](const KerningPair& a, const KerningPair& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
      });
    }
  }

  char text[320];
  // snprintf cuts an overlong face name to fit. The signature and the stamp both change with every
  // successful call.
  std::snprintf(text, sizeof(text), "%s,%d,%d,%d", face, height, weight, flipY ? 1 : 0);
  signature = text;
  ++changeStamp;
  return true;
}

bool GlyphOutlineEngine::prepare_glyph(unsigned glyphCode) {
  // Reset first, so any failed call leaves an invalid glyph of size 0.
  dataSize = 0;
  dataType = agg::glyph_data_invalid;
  // A WCHAR holds one UTF-16 unit, so codes above 0xFFFF are refused.
  if (!font || glyphCode > 0xFFFF) return false;
  HDC context = static_cast<HDC>(dc);
  WCHAR character = static_cast<WCHAR>(glyphCode);
  WORD index = 0;
  // With this flag, a character the face lacks gets index 0xFFFF instead of a substitute glyph.
  if (GetGlyphIndicesW(context, &character, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || index == 0xFFFF)
    return false;

  // The first field of FIXED is fract, so {0, 1} is 1.0: this is an unscaled transform.
  const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS metrics;
  // The first call only returns the size. A blank glyph such as a space has size 0, which gives an
  // empty path but still a valid outline with its advance.
  const DWORD size = GetGlyphOutlineW(context, glyphCode, GGO_NATIVE, &metrics, 0, nullptr, &identity);
  if (size == GDI_ERROR) return false;
  outlineBuffer.resize(size);
  if (size > 0 &&
      GetGlyphOutlineW(context, glyphCode, GGO_NATIVE, &metrics, size, outlineBuffer.data(), &identity) == GDI_ERROR)
    return false;

  decompose(outlineBuffer.data(), size);
  glyphIndex = glyphCode;
  dataSize = path.byte_size();
  dataType = agg::glyph_data_outline;
  const agg::rect_d box = path.bounding_rect();
  glyphBounds = agg::rect_i(static_cast<int>(std::floor(box.x1)), static_cast<int>(std::floor(box.y1)),
                            static_cast<int>(std::ceil(box.x2)), static_cast<int>(std::ceil(box.y2)));
  // The cell increments are the advance in whole pixels; the y increment is 0 for horizontal text.
  advanceX = metrics.gmCellIncX;
  advanceY = metrics.gmCellIncY;
  return true;
}

void GlyphOutlineEngine::decompose(const unsigned char* outline, unsigned size) {
  path.remove_all();
  // GDI outlines have y growing upward; with flip, y is negated so that it grows downward, as
  // AGG's client coordinates do.
  const double sign = flip ? -1.0 : 1.0;
  auto x = [](const POINTFX& p) { return toSubpixel(toDouble(p.x)); };
  auto y = [sign](const POINTFX& p) { return toSubpixel(sign * toDouble(p.y)); };
  const unsigned char* end = outline + size;
  const unsigned char* current = outline;
  while (current + sizeof(TTPOLYGONHEADER) <= end) {
    const auto* header = reinterpret_cast<const TTPOLYGONHEADER*>(current);
    // The header's cb is the byte length of the whole contour. A length that is too short, or that
    // runs past the data, ends the walk.
    if (header->cb < sizeof(TTPOLYGONHEADER) || current + header->cb > end) break;
    const unsigned char* polygonEnd = current + header->cb;
    path.move_to(x(header->pfxStart), y(header->pfxStart));
    const unsigned char* record = current + sizeof(TTPOLYGONHEADER);
    // Each record starts with two WORDs, its type and its point count, followed by the points.
    while (record + 2 * sizeof(WORD) <= polygonEnd) {
      const auto* curve = reinterpret_cast<const TTPOLYCURVE*>(record);
      const unsigned count = curve->cpfx;
      const POINTFX* points = curve->apfx;
      if (record + 2 * sizeof(WORD) + count * sizeof(POINTFX) > polygonEnd) break;
      if (curve->wType == TT_PRIM_LINE) {
        for (unsigned i = 0; i < count; ++i) path.line_to(x(points[i]), y(points[i]));
      } else if (curve->wType == TT_PRIM_QSPLINE) {
        // Between two successive off-curve points lies an implied on-curve
        // point halfway; the last point is on the curve.
        for (unsigned i = 0; i + 1 < count; ++i) {
          const POINTFX& control = points[i];
          if (i + 2 < count) {
            const double midX = (toDouble(points[i].x) + toDouble(points[i + 1].x)) / 2.0;
            const double midY = (toDouble(points[i].y) + toDouble(points[i + 1].y)) / 2.0;
            path.curve3(x(control), y(control), toSubpixel(midX), toSubpixel(sign * midY));
          } else {
            path.curve3(x(control), y(control), x(points[i + 1]), y(points[i + 1]));
          }
        }
      } else if (curve->wType == TT_PRIM_CSPLINE) {
        // Cubic records come in groups of three points: two controls and an end point.
        for (unsigned i = 0; i + 2 < count; i += 3)
          path.curve4(x(points[i]), y(points[i]), x(points[i + 1]), y(points[i + 1]), x(points[i + 2]),
                      y(points[i + 2]));
      }
      record += 2 * sizeof(WORD) + count * sizeof(POINTFX);
    }
    // Each contour is closed back to its start point.
    path.close_polygon();
    current = polygonEnd;
  }
}

void GlyphOutlineEngine::write_glyph_to(agg::int8u* data) const {
  // Nothing is written unless a glyph with path data was prepared.
  if (data && dataSize) path.serialize(data);
}

bool GlyphOutlineEngine::add_kerning(unsigned first, unsigned second, double* x, double* /*y*/) {
  const KerningPair key{first, second, 0};
  const auto found =
      std::lower_bound(kerning.begin(), kerning.end(), key, [](const KerningPair& a, const KerningPair& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
      });
  // On no match, x is left as it was.
  if (found == kerning.end() || found->first != first || found->second != second) return false;
  // The amount is in the DC's logical units and applies only to x.
  if (x) *x += found->amount;
  return true;
}
