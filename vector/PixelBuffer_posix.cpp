// The pixel buffer where there are no device-independent bitmaps: plain
// memory, converted to a toolkit bitmap when it is copied to the screen.

#include "vector/PixelBuffer.h"

#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>

struct PixelBuffer::Storage {
  std::vector<unsigned char> bytes;
  int width = 0;
  int height = 0;

  // Start of the row that is row `row` from the top on the screen.
  unsigned char* screenRow(int row) { return bytes.data() + static_cast<size_t>(height - 1 - row) * width * 4; }

  wxImage toImage() {
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int row = 0; row < height; ++row) {
      const unsigned char* source = screenRow(row);
      unsigned char* target = rgb + static_cast<size_t>(row) * width * 3;
      for (int column = 0; column < width; ++column, source += 4, target += 3) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
      }
    }
    return image;
  }

  void fromImage(const wxImage& image) {
    if (image.GetWidth() != width || image.GetHeight() != height) return;
    const unsigned char* rgb = image.GetData();
    for (int row = 0; row < height; ++row) {
      unsigned char* target = screenRow(row);
      const unsigned char* source = rgb + static_cast<size_t>(row) * width * 3;
      for (int column = 0; column < width; ++column, source += 3, target += 4) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
        target[3] = 255;
      }
    }
  }
};

PixelBuffer::PixelBuffer() : storage(std::make_unique<Storage>()) {}

PixelBuffer::~PixelBuffer() = default;

bool PixelBuffer::create(wxWindow*, wxDC&, int width, int height) {
  storage->bytes.clear();
  storage->width = 0;
  storage->height = 0;
  if (width <= 0 || height <= 0) return false;
  storage->bytes.assign(static_cast<size_t>(width) * height * 4, 0);
  storage->width = width;
  storage->height = height;
  return true;
}

unsigned char* PixelBuffer::memory() const { return storage->bytes.empty() ? nullptr : storage->bytes.data(); }

int PixelBuffer::width() const { return storage->width; }

int PixelBuffer::height() const { return storage->height; }

void PixelBuffer::blitTo(wxDC& destination, int x, int y) const {
  if (storage->bytes.empty()) return;
  destination.DrawBitmap(wxBitmap(storage->toImage()), x, y, false);
}

void PixelBuffer::drawText(const wxColour& colour, int x, int y, int /*charWidth*/, int charHeight, const char* text,
                           int length, bool bold) {
  if (storage->bytes.empty() || !text || length <= 0 || charHeight <= 0) return;
  const wxString shown(text, wxConvISO8859_1, static_cast<size_t>(length));

  wxBitmap bitmap(storage->toImage());
  {
    wxMemoryDC dc(bitmap);
    // The toolkit sizes fonts by their em; the height asked for is that of the
    // whole cell (ascent plus descent), so the em is scaled to fit it. The
    // toolkit has no separate width: the face keeps its own proportions,
    // which for this face at this height are close to the width asked for.
    wxFont font(wxSize(0, charHeight), wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, "Verdana");
    dc.SetFont(font);
    const int cell = dc.GetCharHeight();
    if (cell > 0 && cell != charHeight) {
      font.SetFractionalPointSize(font.GetFractionalPointSize() * charHeight / cell);
      dc.SetFont(font);
    }
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(colour);
    dc.DrawText(shown, x, y);
    dc.SelectObject(wxNullBitmap);
  }
  storage->fromImage(bitmap.ConvertToImage());
}
