// The fonts of the self-drawn controls, as the controls were laid out for them.
//
// - Sizes are whole pixels: a point size becomes the em height that Windows
//   gives it at 96 pixels per inch (points x 96 / 72, rounded), so 13 points
//   is a 17-pixel em rather than 17.33, and the digits keep the widths the
//   boxes were drawn around.
// - wxWidgets on Windows gives the "Swiss" family the face "Arial". Elsewhere
//   the family would become the desktop's sans-serif face, which is much
//   wider ("064" in bold no longer fits its 30-pixel box), so the family asks
//   for Arial's metric-compatible twins first: Liberation Sans (Debian's
//   fonts-liberation2), Arimo, then Arial itself, which the font
//   configuration may satisfy with any substitute. The default family keeps
//   the desktop's face.
#pragma once

#include <cmath>

#include <wx/font.h>

inline wxFont controlFont(int points, wxFontFamily family, bool bold) {
#if defined(__WXMSW__)
  const char* swissFace = "Arial";
#else
  const char* swissFace = "Liberation Sans,Arimo,Arial";
#endif
  wxFont font(points, family, wxFONTSTYLE_NORMAL, bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false,
              family == wxFONTFAMILY_SWISS ? swissFace : "");
  const double pixels = std::floor(points * 96.0 / 72.0 + 0.5);
  font.SetFractionalPointSize(pixels * 72.0 / 96.0);
  return font;
}
