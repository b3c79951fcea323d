// A vector-drawn control that shows its canvas as it is and counts what
// reaches its hooks, for looking at the canvas and the routes directly.
#pragma once

#include <wx/dcbuffer.h>

#include "vector/wxAggControl.h"

class ProbeControl : public wxAggControl {
 public:
  ProbeControl(wxWindow* parent, const wxSize& size, const wxColour& background, const wxPoint& position)
      : wxAggControl(parent, wxID_ANY, size, background, wxColour(255, 255, 255), position, wxBORDER_NONE, "probe") {}

  void OnMouse(wxMouseEvent&) override { ++mouseEvents; }
  void OnTimer(wxTimerEvent&) override { ++timerEvents; }
  void OnPaint(wxPaintEvent&) override {
    wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
    canvas.BlitTo(dc);
  }

  AggCanvas& Canvas() { return canvas; }

  // The canvas as the screen shows it: row by row from the top, 0xRRGGBB.
  std::vector<unsigned> screenOrder() {
    std::vector<unsigned> pixels;
    const int w = canvas.width, h = canvas.height;
    const unsigned char* memory = canvas.pixels.memory();
    for (int row = 0; row < h; ++row) {
      const unsigned char* pixel = memory + static_cast<size_t>(h - 1 - row) * w * 4;  // bottom-up in memory
      for (int column = 0; column < w; ++column, pixel += 4)
        pixels.push_back(static_cast<unsigned>(pixel[2]) << 16 | pixel[1] << 8 | pixel[0]);
    }
    return pixels;
  }

  int mouseEvents = 0;
  int timerEvents = 0;
};
