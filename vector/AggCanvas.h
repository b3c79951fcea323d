// The off-screen canvas of a vector-drawn control: a pixel buffer of the
// control's client size and the AGG objects that render into it, kept from
// one rendering to the next so that their storage is reused.
//
// AGG draws in client coordinates: row 0 is the top row on the screen, y grows
// downward. The pixels are blue, green, red, alpha (see PixelBuffer).
#pragma once

#include <agg_color_rgba.h>
#include <agg_gradient_lut.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "vector/PixelBuffer.h"

struct AggCanvas {
  using PixelFormat = agg::pixfmt_bgra32;
  using Renderer = agg::renderer_base<PixelFormat>;
  using GradientTable = agg::gradient_lut<agg::color_interpolator<agg::rgba8>, 256>;

  // Allocates the pixels for the window's client area and attaches the
  // renderer to them. Called once; the size stays whatever the window does.
  void Attach(wxWindow* window, wxDC& targetDC, const agg::rgba8& background);

  // Every pixel becomes the background colour with alpha 255.
  void Clear();

  // Copies the whole canvas into destination at the client rectangle's origin.
  void BlitTo(wxDC& destination);

  // Draws text in outline glyphs of the face "Verdana", bold, em height size,
  // filled with a gradient from start to end across size pixels and back,
  // along a straight line through the band (x1, y1)-(x2, y2): left to right,
  // or with vertical from bottom to top. Characters whose pen position lies
  // past the end of the line are cut off.
  void DrawGradientText(const agg::rgba8& start, const agg::rgba8& end, double x1, double y1, double x2, double y2,
                        const char* text, int size, bool vertical);

  // Draws length characters of text in one colour with the platform's own
  // text call, in a bold or normal "Verdana" of cell height charHeight, top
  // left at (x, y). Not cut off.
  void DrawGdiText(const agg::rgba8& colour, int x, int y, int charWidth, int charHeight, const char* text, int length,
                   bool bold);

  bool attached() const { return pixels.memory() != nullptr; }

  wxWindow* window = nullptr;
  PixelBuffer pixels;
  wxRect clientRect;
  agg::rgba8 background{0, 0, 0, 255};
  int width = 0;
  int height = 0;
  agg::rasterizer_scanline_aa<> rasterizer;
  agg::scanline_u8 scanline;
  Renderer renderer;
  PixelFormat pixelFormat;
  agg::rendering_buffer buffer;
  agg::path_storage path;
  agg::span_allocator<agg::rgba8> spanAllocator;
  GradientTable gradientTable;
};
