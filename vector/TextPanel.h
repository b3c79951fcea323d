// One short line of text on a flat background: plain, in one colour with the
// platform's text call, or as anti-aliased outlines filled with a gradient
// (optionally rising from bottom to top). The image is rebuilt only on the
// first paint after a change; every other paint copies the cached image.
#pragma once

#include "vector/wxAggControl.h"

class TextPanel : public wxAggControl {
 public:
  static constexpr int kMaxTextLength = 63;

  // name is the window's name and also the text shown. foreground is the
  // colour of the plain text; textSize the gradient text's em height in
  // pixels and the thickness of its band.
  TextPanel(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& background, const wxColour& foreground,
            const wxPoint& position, long style, const wxString& name, int textSize, bool vertical);
  ~TextPanel() override;

  // Replaces the text (at most 63 characters are kept) and repaints.
  void SetText(const char* newText);
  // Switches between gradient and plain text and sets the gradient's colours.
  void SetGradient(bool gradientMode, const wxColour& start, const wxColour& end);

  void OnPaint(wxPaintEvent& event) override;
  void OnTimer(wxTimerEvent& event) override;

  // The paint: rebuilds the image into the canvas if something changed and
  // copies it to dc and the cache, else copies the cache to dc.
  void Render(wxDC& dc);

 private:
  bool needsRedraw = true;
  bool vertical = false;
  int textSize = 0;
  char text[kMaxTextLength + 1] = {};
  int textLength = 0;
  wxColour textColour;
  wxColour gradientStart;
  wxColour gradientEnd;
  bool gradientMode = false;
};
