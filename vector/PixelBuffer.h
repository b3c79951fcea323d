// The canvas's pixel memory and the platform code around it: allocating it,
// copying it to a toolkit device context, and drawing plain text into it with
// the platform's text call.
//
// Layout, on every platform: width x height pixels of 4 bytes in the order
// blue, green, red, alpha; rows of exactly width x 4 bytes, stored bottom-up
// (the first row in memory is the bottom row on the screen), as in a 32-bit
// bottom-up device-independent bitmap. A renderer therefore attaches with a
// stride of -(width x 4) starting at the last row in memory to get row 0 at
// the top. The alpha bytes are never read on the way to the screen.
#pragma once

#include <memory>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/window.h>

class PixelBuffer {
 public:
  PixelBuffer();
  ~PixelBuffer();
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  // Allocates the pixels for window, compatible with targetDC. False, and no
  // memory, for an empty size or when the platform cannot provide it.
  bool create(wxWindow* window, wxDC& targetDC, int width, int height);

  // First byte of the pixel memory (the bottom row); null before create.
  unsigned char* memory() const;
  int width() const;
  int height() const;

  // Copies all pixels into destination with their top left at (x, y).
  void blitTo(wxDC& destination, int x, int y) const;

  // Draws length bytes of text (Latin-1) with the platform's ordinary text
  // call: top left at (x, y), one colour, no background, face "Verdana" with
  // a cell height of charHeight and an average width of charWidth pixels
  // where the platform can set it, bold or normal weight.
  void drawText(const wxColour& colour, int x, int y, int charWidth, int charHeight, const char* text, int length,
                bool bold);

 private:
  struct Storage;
  std::unique_ptr<Storage> storage;
};
