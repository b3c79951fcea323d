// The pixel buffer as a GDI DIB section: AGG renders straight into the
// section's memory, BitBlt copies it to the screen without conversion, and
// the plain text is drawn into it with GDI's own text call.

#include "vector/PixelBuffer.h"

#include <wx/msw/private.h>

struct PixelBuffer::Storage {
  HDC memoryDC = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ previousBitmap = nullptr;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;

  void release() {
    // The DIB is taken out of the memory context before it is deleted, because GDI will not delete
    // an object still selected into a context. The context is deleted last.
    if (memoryDC && previousBitmap) SelectObject(memoryDC, previousBitmap);
    if (dib) DeleteObject(dib);
    if (memoryDC) DeleteDC(memoryDC);
    memoryDC = nullptr;
    dib = nullptr;
    previousBitmap = nullptr;
    pixels = nullptr;
    width = 0;
    height = 0;
  }
};

PixelBuffer::PixelBuffer() : storage(std::make_unique<Storage>()) {}

PixelBuffer::~PixelBuffer() { storage->release(); }

bool PixelBuffer::create(wxWindow*, wxDC& targetDC, int width, int height) {
  // Any earlier section is freed first, so a create that fails leaves the buffer empty and
  // memory() returning null.
  storage->release();
  if (width <= 0 || height <= 0) return false;
  HDC memoryDC = CreateCompatibleDC(static_cast<HDC>(targetDC.GetHDC()));
  if (!memoryDC) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(memoryDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Both the handle and the bits pointer must exist. On failure the partly made objects are freed
  // here, because storage does not hold them yet.
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    DeleteDC(memoryDC);
    return false;
  }
  storage->memoryDC = memoryDC;
  storage->dib = dib;
  // The bitmap the context held before is kept so that release can restore it before deleting the
  // section.
  storage->previousBitmap = SelectObject(memoryDC, dib);
  storage->pixels = static_cast<unsigned char*>(bits);
  storage->width = width;
  storage->height = height;
  return true;
}

unsigned char* PixelBuffer::memory() const { return storage->pixels; }

int PixelBuffer::width() const { return storage->width; }

int PixelBuffer::height() const { return storage->height; }

void PixelBuffer::blitTo(wxDC& destination, int x, int y) const {
  if (!storage->pixels) return;
  // GDI may still be writing text into the section.
  GdiFlush();
  BitBlt(static_cast<HDC>(destination.GetHDC()), x, y, storage->width, storage->height, storage->memoryDC, 0, 0,
         SRCCOPY);
}

void PixelBuffer::drawText(const wxColour& colour, int x, int y, int charWidth, int charHeight, const char* text,
                           int length, bool bold) {
  if (!storage->pixels || !text || length <= 0 || charHeight <= 0) return;
  HDC dc = storage->memoryDC;
  // A positive height asks GDI for the cell height, and a width of 0 lets the face's own aspect
  // choose the average width. The font is created on each call and deleted afterwards.
  HFONT font = CreateFontA(charHeight, charWidth, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Verdana");
  if (!font) return;
  HGDIOBJ previousFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(colour.Red(), colour.Green(), colour.Blue()));
  TextOutA(dc, x, y, text, length);
  // The old font is put back before the new one is deleted, for the same reason as in release.
  SelectObject(dc, previousFont);
  DeleteObject(font);
  // AGG reads and writes the same memory next.
  GdiFlush();
}
