/*
 * Builds the text panel on the AGG control. The constructor takes the window name as the text.
 * SetText, SetGradient and OnTimer store state, set needsRedraw and ask for a repaint. OnPaint
 * passes a buffered paint context to Render, which clears the flag. When the flag was set, Render
 * rebuilds the canvas and copies it both to the screen and to the cache; otherwise it copies only
 * the cached image.
 */
#include "vector/TextPanel.h"

#include <wx/dcbuffer.h>

#include <cstring>
#include <string>

namespace {

// The window name as bytes: Latin-1, anything beyond it as '?'.
std::string latin1(const wxString& name) {
  std::string bytes;
  for (wxUniChar character : name) {
    const wxUniChar::value_type code = character.GetValue();
    // Each code point below 256 becomes its own Latin-1 byte, so U+00E9 becomes 0xE9, while U+20AC
    // becomes '?'.
    bytes += code < 256 ? static_cast<char>(code) : '?';
  }
  return bytes;
}

}  // namespace

TextPanel::TextPanel(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& background,
                     const wxColour& foreground, const wxPoint& position, long style, const wxString& name,
                     int textSize, bool vertical)
    : wxAggControl(parent, id, size, background, foreground, position, style, name) {
  textColour = foreground;
  this->vertical = vertical;
  this->textSize = textSize;
  SetText(latin1(name).c_str());
  gradientMode = false;
}

TextPanel::~TextPanel() = default;

void TextPanel::SetText(const char* newText) {
  // strnlen stops at kMaxTextLength, so a 100-character string keeps its first 63 characters and
  // the terminator goes into the last of the 64 bytes.
  const size_t length = newText ? strnlen(newText, kMaxTextLength) : 0;
  std::memcpy(text, newText ? newText : "", length);
  text[length] = '\0';
  textLength = static_cast<int>(length);
  needsRedraw = true;
  Refresh(false);
}

void TextPanel::SetGradient(bool gradientMode, const wxColour& start, const wxColour& end) {
  this->gradientMode = gradientMode;
  gradientStart = start;
  gradientEnd = end;
  needsRedraw = true;
  Refresh(false);
}

void TextPanel::OnTimer(wxTimerEvent&) {
  needsRedraw = true;
  Refresh(false);
}

void TextPanel::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
  Render(dc);
}

void TextPanel::Render(wxDC& dc) {
  const int w = width;
  const int h = height;
  if (!needsRedraw) {
    if (cacheBitmap.IsOk()) dc.Blit(0, 0, w, h, &cacheDC, 0, 0, wxCOPY);
    return;
  }
  canvas.Clear();
  needsRedraw = false;
  const int n = textLength;
  // The band is centred with 3 pixels per character on each side: 10 characters in a
  // 200-pixel-wide panel run from x 70 to x 130.
  if (gradientMode && vertical)
    canvas.DrawGradientText(ToAggColour(gradientStart), ToAggColour(gradientEnd), 0, h / 2 - 3 * n, textSize,
                            h / 2 + 3 * n, text, textSize, true);
  else if (gradientMode)
    canvas.DrawGradientText(ToAggColour(gradientStart), ToAggColour(gradientEnd), w / 2 - 3 * n, 0, w / 2 + 3 * n,
                            textSize, text, textSize, false);
  else
    canvas.DrawGdiText(ToAggColour(textColour), w / 2 - 3 * n, 0, 7, 16, text, n, true);
  canvas.BlitTo(dc);
  if (cacheBitmap.IsOk()) cacheDC.Blit(0, 0, w, h, &dc, 0, 0, wxCOPY);
}
