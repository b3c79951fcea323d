/*
 * Draws every control into one PNG sheet for a person to look at. renderGallery makes a hidden
 * frame as parent, clears an 800 x 480 memory bitmap to the panel grey, and calls the four draw
 * functions with their top rows 8, 56, 300 and 350. Each function creates a control, sets its
 * state, and has place draw it through its Render into an offscreen bitmap that is copied onto the
 * sheet. It then destroys the control once its draws are done. The frame is deleted before the
 * sheet is saved.
 */
#include "tests/controls/Gallery.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdint>

#include "controls/wxPianoSimple.h"
#include "controls/wxToggleSimple.h"
#include "controls/wxValueControlSimple.h"
#include "vector/TextPanel.h"

namespace {

const wxColour kPanel(77, 81, 84);
const wxColour kCaption(200, 200, 200);
const wxColour kWhite(255, 255, 255);
const wxColour kBlack(0, 0, 0);
const wxColour kGrey(138, 145, 150);
const wxColour kDarkRed(100, 0, 0);

// The panel's eight toggles: size, labels, options, label offset and colours.
struct ToggleLook {
  // Control size in pixels; each row of the toggle grid moves down by height + 8.
  int width, height;
  const char* label;
  const char* labelOn;
  bool momentary, twoLabels;
  // Passed to SetTextOffset.
  int textX;
  // Passed in this order as the toggle's six colour arguments, followed by two whites.
  wxColour onText, offText, onFill, offFill, onBorder, offBorder;
};

// Eight looks, each drawn in the four states off, on, off with hover and on with hover.
const ToggleLook kToggles[] = {
    {16, 16, "L", "L", false, false, 5, kBlack, kWhite, wxColour(0, 0, 255), kBlack, kBlack, kGrey},
    {16, 16, "E", "D", false, true, 5, kWhite, kWhite, wxColour(255, 0, 0), wxColour(64, 128, 64), kBlack,
     wxColour(64, 128, 64)},
    {40, 20, "Invert", "Invert", false, false, 6, kBlack, kWhite, wxColour(255, 236, 200), kBlack, kBlack, kGrey},
    {40, 20, "Kill", "Kill", false, false, 12, kWhite, kWhite, wxColour(0, 128, 255), kBlack, kBlack, kGrey},
    {40, 20, "Panic", "Panic", true, false, 6, kBlack, kWhite, wxColour(255, 255, 0), kBlack, kBlack, kGrey},
    {40, 20, "Thru", "Thru", false, false, 7, kBlack, kWhite, wxColour(255, 128, 0), kBlack, kBlack, kGrey},
    {45, 16, "Presets", "Presets", false, false, 5, kWhite, kWhite, wxColour(255, 0, 0), kBlack, kDarkRed, kDarkRed},
    {16, 16, "S", "S", false, false, 4, kWhite, kWhite, wxColour(0, 0, 255), kBlack, kDarkRed, kDarkRed},
};

// Sends the control a pointer entering at its centre, as the toolkit would.
void hoverOver(wxWindow* control) {
  // An enter event built and processed directly reaches the control's handler at once, with no
  // real pointer and no shown window.
  wxMouseEvent enter(wxEVT_ENTER_WINDOW);
  const wxSize size = control->GetSize();
  enter.SetPosition(wxPoint(size.x / 2, size.y / 2));
  enter.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(enter);
}

// Draws a control through its own paint code into the sheet at (x, y).
template <class Control>
void place(wxDC& sheet, Control* control, int x, int y) {
  const wxSize size = control->GetSize();
  // The bitmap matches the control's size, so Render fills it exactly.
  wxBitmap bitmap(size.x, size.y);
  {
    wxMemoryDC dc(bitmap);
    control->Render(dc);
    // The bitmap is detached and the DC closed at the end of the scope before it is drawn onto the
    // sheet.
    dc.SelectObject(wxNullBitmap);
  }
  // false draws the bitmap without a mask, copying every pixel.
  sheet.DrawBitmap(bitmap, x, y, false);
}

void caption(wxDC& sheet, const wxString& text, int x, int y) {
  sheet.SetTextForeground(kCaption);
  sheet.DrawText(text, x, y);
}

void drawToggles(wxDC& sheet, wxWindow* parent, int top) {
  caption(sheet, "Toggle buttons", 10, top);
  const char* columns[] = {"off", "on", "off, hover", "on, hover"};
  // Four columns 70 apart, starting at x 10, 80, 150 and 220, matching the x of place below.
  for (int c = 0; c < 4; ++c) caption(sheet, columns[c], 10 + c * 70, top + 18);
  // Example: with top 56 the first row is at y 92, and after a 16 high row the next is at 92 + 16
  // + 8 = 116.
  int y = top + 36;
  for (const ToggleLook& look : kToggles) {
    for (int c = 0; c < 4; ++c) {
      auto* toggle =
          new wxToggleSimple(parent, wxID_ANY, wxPoint(0, 0), wxSize(look.width, look.height), look.label, look.labelOn,
                             "", "", false, true, false, look.momentary, look.twoLabels, false, look.onText,
                             look.offText, look.onFill, look.offFill, look.onBorder, look.offBorder, kWhite, kWhite);
      toggle->SetTextOffset(look.textX);
      // Columns 1 and 3 are on, and columns 2 and 3 are hovered.
      toggle->SetValue(c == 1 || c == 3);
      if (c >= 2) hoverOver(toggle);
      place(sheet, toggle, 10 + c * 70, y);
      toggle->Destroy();
    }
    y += look.height + 8;
  }

  // The options the panel does not use: rounded corners, bold, and labels
  // turned by 270 and 90 degrees.
  caption(sheet, "rounded, bold, vertical 270 / 90", 300, top + 18);
  auto* rounded = new wxToggleSimple(parent, wxID_ANY, wxPoint(0, 0), wxSize(50, 20), "Round", "Round", "", "", false,
                                     true, true, false, false, true, kBlack, kWhite, wxColour(0, 200, 120), kBlack,
                                     kGrey, kGrey, kWhite, kWhite);
  rounded->SetTextOffset(6);
  place(sheet, rounded, 300, top + 36);
  // One control is drawn off at x 300, then on at x 360.
  rounded->SetValue(true);
  place(sheet, rounded, 360, top + 36);
  rounded->Destroy();
  for (int turn = 0; turn < 2; ++turn) {
    // The two vertical toggles differ only in the argument turn == 0, and stand 30 apart.
    auto* vertical = new wxToggleSimple(parent, wxID_ANY, wxPoint(0, 0), wxSize(20, 50), "Vert", "Vert", "", "", true,
                                        turn == 0, false, false, false, false, kBlack, kWhite, wxColour(255, 128, 0),
                                        kBlack, kBlack, kGrey, kWhite, kWhite);
    vertical->SetTextOffset(4);
    place(sheet, vertical, 300 + turn * 30, top + 66);
    vertical->Destroy();
  }
}

void drawValueControls(wxDC& sheet, wxWindow* parent, int top) {
  caption(sheet, "Value controls: CC Number 0, 64, 127 (hover); Voice Buffer 1, 128 (hover)", 10, top);
  struct Shown {
    int value, minimum, maximum;
    bool hovered;
  };
  const Shown shown[] = {
      {0, 0, 127, false}, {64, 0, 127, false}, {127, 0, 127, true}, {1, 1, 128, false}, {128, 1, 128, true}};
  // Five 30 wide controls, 50 apart, at x 10 to 210.
  int x = 10;
  for (const Shown& s : shown) {
    auto* control =
        new wxValueControlSimple(parent, wxID_ANY, s.value, s.minimum, s.maximum, kWhite, kBlack, kWhite, wxPoint(0, 0),
                                 wxSize(30, 18), wxBORDER_NONE, wxDefaultValidator, "value", nullptr, false);
    control->SetBorderColour(kGrey);
    control->SetBold(true);
    control->SetTextOffset(2);
    // Only the maximum of each range is drawn hovered.
    if (s.hovered) hoverOver(control);
    place(sheet, control, x, top + 18);
    control->Destroy();
    x += 50;
  }
}

void drawPianos(wxDC& sheet, wxWindow* parent, int top) {
  caption(sheet, "Piano display: notes 0 1 60 64 67 126 127 with sustain on; no notes, sustain off; folded", 10, top);
  int8_t notes[128];
  // Every slot starts as -1, and only the seven entries below are set.
  for (int8_t& note : notes) note = -1;
  const int8_t lit[] = {0, 1, 60, 64, 67, 126, 127};
  // sizeof lit counts the entries because int8_t is one byte; they go to slots 0, 9, …, 54 so they
  // are spread through the table, not packed at its start.
  for (size_t i = 0; i < sizeof lit; ++i) notes[i * 9] = lit[i];

  auto* piano =
      new wxPianoSimple(parent, wxID_ANY, 263, 15, wxColour(255, 0, 0), 5, 25, wxPoint(0, 0), wxBORDER_NONE, "PIANO");
  piano->EnableSustainStrip();
  piano->SetSustainState(true);
  // Seven notes are read from the 128-slot table.
  piano->ShowNotes(notes, 7, 128);
  place(sheet, piano, 10, top + 18);
  // The second copy shows the same piano with sustain off and no notes lit.
  piano->SetSustainState(false);
  piano->ClearNotes();
  place(sheet, piano, 400, top + 18);
  // The folded piano is drawn on its own row, 60 pixels below the first two.
  piano->HideKeys();
  place(sheet, piano, 10, top + 78);
  piano->Destroy();
}

void drawTitles(wxDC& sheet, wxWindow* parent, int top) {
  caption(sheet, "Title: gradient outlines; plain text", 10, top);
  // Pass 0 draws the title with a red-to-yellow gradient at x 10; pass 1 draws it as plain text at
  // x 280.
  for (int plain = 0; plain < 2; ++plain) {
    auto* title = new TextPanel(parent, wxID_ANY, wxSize(250, 20), kPanel, wxColour(255, 128, 0), wxPoint(0, 0),
                                wxBORDER_NONE, "V e l t a n e", 12, false);
    if (plain == 0) title->SetGradient(true, wxColour(255, 0, 0), wxColour(255, 255, 0));
    place(sheet, title, 10 + plain * 270, top + 18);
    title->Destroy();
  }
}

}  // namespace

bool renderGallery(const wxString& path) {
  // Log messages are silenced while this runs, so a failed save shows up only in the returned
  // false.
  wxLogNull quiet;
  // The PNG handler is added only if missing, so repeated calls do not register it twice.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);

  constexpr int kWidth = 800;
  constexpr int kHeight = 480;
  // The controls need a parent window; it is never shown.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "gallery", wxDefaultPosition, wxSize(kWidth, kHeight));

  wxBitmap sheetBitmap(kWidth, kHeight);
  {
    wxMemoryDC sheet(sheetBitmap);
    sheet.SetBackground(wxBrush(kPanel));
    sheet.Clear();
    // Sets the font of the captions.
    sheet.SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // Captions are drawn without a filled text background over the grey.
    sheet.SetBackgroundMode(wxTRANSPARENT);
    drawTitles(sheet, frame, 8);
    drawToggles(sheet, frame, 56);
    drawValueControls(sheet, frame, 300);
    drawPianos(sheet, frame, 350);
    // The bitmap must be released from the DC before it can be saved.
    sheet.SelectObject(wxNullBitmap);
  }
  // Nothing of the frame is pending: it was never shown.
  delete frame;
  // The result of SaveFile is returned directly, so an unwritable path gives false.
  return sheetBitmap.SaveFile(path, wxBITMAP_TYPE_PNG);
}
