/*
 * Renders a control's picture off-screen with AGG and copies it to a wxWidgets device context.
 * Attach sizes the PixelBuffer to the window's client rectangle and chains the rendering buffer,
 * pixel format and base renderer onto its memory, in that order. Every drawing call returns early
 * until that memory exists. DrawGradientText runs each glyph outline through curve flattening and
 * segmentation, bends it onto a straight line with trans_single_path, and fills it from a gradient
 * lookup table. DrawGdiText leaves the drawing to PixelBuffer's own text call.
 */
#include "vector/AggCanvas.h"

#include <agg_conv_curve.h>
#include <agg_conv_segmentator.h>
#include <agg_conv_transform.h>
#include <agg_renderer_scanline.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>
#include <agg_trans_single_path.h>

#include "vector/GlyphSource.h"

void AggCanvas::Attach(wxWindow* window, wxDC& targetDC, const agg::rgba8& background) {
  this->window = window;
  this->background = background;
  clientRect = window ? window->GetClientRect() : wxRect();
  width = clientRect.width;
  height = clientRect.height;
  // If allocation fails, the size is zeroed and none of the AGG objects are attached to the
  // pixels.
  if (!pixels.create(window, targetDC, width, height)) {
    width = 0;
    height = 0;
    return;
  }
  // With a negative stride AGG itself starts row 0 at the last row in memory
  // (memory + (height - 1) x width x 4): the buffer is given by its first byte.
  buffer.attach(pixels.memory(), width, height, -width * 4);
  // Each layer wraps the one before it, so the buffer must be attached before the pixel format,
  // and the pixel format before the renderer.
  pixelFormat.attach(buffer);
  renderer.attach(pixelFormat);
}

void AggCanvas::Clear() {
  if (!attached()) return;
  renderer.clear(background);
}

void AggCanvas::BlitTo(wxDC& destination) { pixels.blitTo(destination, clientRect.x, clientRect.y); }

void AggCanvas::DrawGradientText(const agg::rgba8& start, const agg::rgba8& end, double x1, double y1, double x2,
                                 double y2, const char* text, int size, bool vertical) {
  if (!attached() || !text || size <= 0) return;
  // The glyphs are laid along the line through the band; a band of no
  // length gives them nowhere to go.
  if (vertical ? y1 == y2 : x1 == x2) return;

  // The table is rebuilt on every call from just the two end colours, interpolated over its 256
  // entries.
  gradientTable.remove_all();
  gradientTable.add_color(0.0, start);
  gradientTable.add_color(1.0, end);
  gradientTable.build_lut();

  agg::trans_affine matrix;
  // For vertical text, the interpolator's matrix turns gradient space by a quarter turn, so
  // gradient_y is read along the other screen axis.
  if (vertical) matrix.rotate(1.5707963267948966);

  using Interpolator = agg::span_interpolator_linear<agg::trans_affine>;
  using Gradient = agg::gradient_reflect_adaptor<agg::gradient_y>;
  using SpanGenerator = agg::span_gradient<agg::rgba8, Interpolator, Gradient, GradientTable>;
  Interpolator interpolator(matrix);
  agg::gradient_y gradientY;
  Gradient gradient(gradientY);
  // The reflect adaptor runs start to end over size pixels, then back again, so the pattern
  // repeats every 2 x size pixels.
  SpanGenerator spanGenerator(interpolator, gradient, gradientTable, 0.0, size);

  GlyphSource glyphs(pixels);
  // A fresh glyph source is made on each call; if the face cannot be created, nothing is drawn.
  if (!glyphs.createFont("Verdana", size, 700)) return;
  GlyphSource::Cache& cache = glyphs.cache();

  using Curves = agg::conv_curve<GlyphSource::Cache::path_adaptor_type>;
  using Segments = agg::conv_segmentator<Curves>;
  // Curves become short straight segments so that trans_single_path can map each vertex: glyph x
  // becomes the distance along the line and glyph y the offset from it.
  Curves curves(cache.path_adaptor());
  curves.approximation_scale(2.0);
  Segments segments(curves);
  segments.approximation_scale(3.0);
  agg::trans_single_path line;
  agg::conv_transform<Segments, agg::trans_single_path> alongLine(segments, line);

  path.remove_all();
  // The line runs half the em height plus one pixel inside the band; with size 12 that is y1 + 7
  // horizontally, or x1 + 7 vertically, drawn from y2 up to y1.
  const int half = size / 2;
  if (vertical) {
    path.move_to(x1 + half + 1, y2);
    path.line_to(x1 + half + 1, y1);
  } else {
    path.move_to(x1, y1 + half + 1);
    path.line_to(x2, y1 + half + 1);
  }
  line.add_path(path, 0);

  double x = 0.0;
  // The pen starts at the line's beginning, offset 3 from it.
  double y = 3.0;
  for (const char* character = text; *character; ++character) {
    const agg::glyph_cache* glyph = cache.glyph(static_cast<unsigned char>(*character));
    if (!glyph) continue;
    if (x > line.total_length()) break;
    // The kerning is looked up against the glyph the cache handled before this one, so skipped
    // characters take no part in it.
    cache.add_kerning(&x, &y);
    cache.init_embedded_adaptors(glyph, x, y, 1.0);
    // Glyphs without an outline, such as a space, only move the pen.
    if (glyph->data_type == agg::glyph_data_outline) {
      rasterizer.reset();
      rasterizer.add_path(alongLine, 0);
      agg::render_scanlines_aa(rasterizer, scanline, renderer, spanAllocator, spanGenerator);
    }
    x += glyph->advance_x;
    y += glyph->advance_y;
  }
}

void AggCanvas::DrawGdiText(const agg::rgba8& colour, int x, int y, int charWidth, int charHeight, const char* text,
                            int length, bool bold) {
  if (!attached()) return;
  pixels.drawText(wxColour(colour.r, colour.g, colour.b), x, y, charWidth, charHeight, text, length, bold);
}
