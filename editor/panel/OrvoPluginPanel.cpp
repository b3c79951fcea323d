// The panel's construction: the controls, their order, ids, values and places.
#include "editor/panel/OrvoPluginPanel.h"

#include "controls/wxPianoSimple.h"
#include "controls/wxToggleSimple.h"
#include "controls/wxValueControlSimple.h"
#include "core/EditorModel.h"
#include "core/Parameters.h"
#include "editor/panel/PanelHost.h"
#include "vector/TextPanel.h"

// Routes the panel's mouse, paint, erase, menu, button and scroll-thumb events to its handlers;
// button events from any id all arrive at the one OnButton.
wxBEGIN_EVENT_TABLE(OrvoPluginPanel, OrvoPluginVstPanel)
  EVT_MOUSE_EVENTS(OrvoPluginPanel::OnMouse)
  EVT_PAINT(OrvoPluginPanel::OnPaint)
  EVT_ERASE_BACKGROUND(OrvoPluginPanel::OnEraseBackground)
  EVT_MENU(wxID_ANY, OrvoPluginPanel::OnMenu)
  EVT_BUTTON(wxID_ANY, OrvoPluginPanel::OnButton)
  EVT_SCROLL_THUMBTRACK(OrvoPluginPanel::OnScroll)
  EVT_SCROLL_THUMBRELEASE(OrvoPluginPanel::OnScrollEnd)
wxEND_EVENT_TABLE()

namespace {

// The panel's fixed colours; kBackground also fills the title's background.
const wxColour kWhite(255, 255, 255);
const wxColour kBlack(0, 0, 0);
const wxColour kGrey(138, 145, 150);
const wxColour kBackground(77, 81, 84);

// One toggle of the panel: its place, texts, behaviour and colours.
struct ToggleSpec {
  // A pointer to the panel field that receives the built toggle, so that one loop can fill eight
  // different members.
  wxToggleSimple* OrvoPluginPanel::*member;
  wxPoint position;
  wxSize size;
  const char* label;
  const char* labelOn;
  const char* descriptionOn;
  const char* descriptionOff;
  // Panic is the only momentary toggle, and sustain is the only one showing a second label, E
  // against D.
  bool momentary;
  bool twoLabels;
  int textOffset;
  wxColour onText, offText, onFill, offFill, onBorder, offBorder, hoverBorderOn, hoverBorderOff;
};

}  // namespace

// A null host leaves the model null.
OrvoPluginPanel::OrvoPluginPanel(PanelHost* host)
    : OrvoPluginVstPanel(host), host(host), model(host ? &host->model() : nullptr) {}

OrvoPluginPanel::~OrvoPluginPanel() {
  // The editor closing in the middle of a drag ends it for the host too.
  endGesture();
  // Any learn still armed is switched off as the panel goes.
  setLearning(false);
}

// Resets the display state, then creates the window and its controls; it returns false, with no
// controls built, when the window cannot be created.
bool OrvoPluginPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style) {
  width = size.GetWidth();
  height = size.GetHeight();
  infoShown = false;
  learnThread = nullptr;
  learnActive = false;
  learnBlink = false;
  editing = -1;
  shownSoundingCount = 0;
  shownSustainedCount = 0;
  if (!wxWindow::Create(parent, id, position, size, style, "panel")) return false;
  // With the paint style the paint handler draws the whole background, and the empty erase handler
  // keeps it from being cleared first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  buildControls();
  return true;
}

void OrvoPluginPanel::buildControls() {
  SetForegroundColour(kWhite);
  SetBackgroundColour(kBackground);

  // Each control takes the next id from the host's allocator, so creation order fixes every
  // control's id.
  title = new TextPanel(this, host->nextId(), wxSize(250, 20), kBackground, wxColour(255, 128, 0), wxPoint(25, 24),
                        wxBORDER_NONE | wxTAB_TRAVERSAL, "V e l t a n e", 12, false);
  title->SetGradient(true, wxColour(255, 0, 0), wxColour(255, 255, 0));
  // A click on the title goes to the panel's own mouse handler.
  title->Connect(title->GetId(), wxEVT_LEFT_DOWN, wxMouseEventHandler(OrvoPluginPanel::OnMouse), nullptr, this);

  // One row per toggle, in the order of the constructor's arguments.
  // clang-format off
  const ToggleSpec toggles[] = {
      {&OrvoPluginPanel::learnButton, {28, 98}, {16, 16}, "L", "L", "Midi Learn", "Midi Learn", false, false, 5,
       kBlack, kWhite, wxColour(0, 0, 255), kBlack, kBlack, kGrey, kWhite, kWhite},
      {&OrvoPluginPanel::sustainButton, {53, 98}, {16, 16}, "E", "D", "Sustain Functions Enabled",
       "Sustain Functions Disabled", false, true, 5, kWhite, kWhite, wxColour(255, 0, 0), wxColour(64, 128, 64),
       kBlack, wxColour(64, 128, 64), kWhite, kWhite},
      {&OrvoPluginPanel::invertButton, {90, 72}, {40, 20}, "Invert", "Invert", "Inverted Pedal", "Normal Pedal",
       false, false, 6, kBlack, kWhite, wxColour(255, 236, 200), kBlack, kBlack, kGrey, kWhite, kWhite},
      {&OrvoPluginPanel::killButton, {90, 97}, {40, 20}, "Kill", "Kill", "Killing Notes (enabled)",
       "Killing Notes (disabled)", false, false, 12, kWhite, kWhite, wxColour(0, 128, 255), kBlack, kBlack, kGrey,
       kWhite, kWhite},
      {&OrvoPluginPanel::panicButton, {230, 72}, {40, 20}, "Panic", "Panic", "MIDI Panic\n(Send All Notes Off)",
       "MIDI Panic\n(Send All Notes Off)", true, false, 6, kBlack, kWhite, wxColour(255, 255, 0), kBlack, kBlack,
       kGrey, kWhite, kWhite},
      {&OrvoPluginPanel::thruButton, {230, 97}, {40, 20}, "Thru", "Thru", "Midi Through", "Midi Through", false,
       false, 7, kBlack, kWhite, wxColour(255, 128, 0), kBlack, kBlack, kGrey, kWhite, kWhite},
      {&OrvoPluginPanel::presetsButton, {228, 51}, {45, 16}, "Presets", "Presets", "Enable Preset Switching",
       "Enable Preset Switching", false, false, 5, kWhite, kWhite, wxColour(255, 0, 0), kBlack,
       wxColour(100, 0, 0), wxColour(100, 0, 0), kWhite, kWhite},
      {&OrvoPluginPanel::sustainOffButton, {208, 51}, {16, 16}, "S", "S", "Enable Sustain OFF on Preset Switching",
       "Enable Sustain OFF on Preset Switching", false, false, 4, kWhite, kWhite, wxColour(0, 0, 255), kBlack,
       wxColour(100, 0, 0), wxColour(100, 0, 0), kWhite, kWhite},
  };
  // clang-format on
  for (const ToggleSpec& t : toggles) {
    // The arguments that are not in the table are the same for all eight toggles.
    auto* toggle =
        new wxToggleSimple(this, host->nextId(), t.position, t.size, t.label, t.labelOn, t.descriptionOn,
                           t.descriptionOff, false, true, false, t.momentary, t.twoLabels, false, t.onText, t.offText,
                           t.onFill, t.offFill, t.onBorder, t.offBorder, t.hoverBorderOn, t.hoverBorderOff);
    toggle->SetTextOffset(t.textOffset);
    // Stores the toggle in the member that its row names.
    this->*t.member = toggle;
  }

  // The focus-return hook lets the number field hand the keyboard focus back to the host's window.
  ccNumberControl =
      new wxValueControlSimple(this, host->nextId(), 0, 0, 127, kWhite, kBlack, kWhite, wxPoint(45, 72), wxSize(30, 18),
                               wxBORDER_NONE, wxDefaultValidator, "CC Number", host->focusReturn(), false);
  voiceBufferControl = new wxValueControlSimple(this, host->nextId(), kMaxVoices, kMinVoices, kMaxVoices, kWhite,
                                                kBlack, kWhite, wxPoint(187, 72), wxSize(30, 18), wxBORDER_NONE,
                                                wxDefaultValidator, "Voice Buffer", host->focusReturn(), false);
  // Both number fields get the same grey border, bold text and a text offset of 2.
  for (wxValueControlSimple* control : {ccNumberControl, voiceBufferControl}) {
    control->SetBorderColour(kGrey);
    control->SetBold(true);
    control->SetTextOffset(2);
  }

  piano = new wxPianoSimple(this, host->nextId(), 263, 15, wxColour(255, 0, 0), 5, 25, wxPoint(13, 125), wxBORDER_NONE,
                            "PIANO");
  piano->EnableSustainStrip();

  // Two fixed areas in panel pixels, set again each time the controls are built.
  countsRect = wxRect(170, 97, 59, 20);
  infoRect = wxRect(10, 10, 270, 45);

  // Reopened after the piano was shown: the wide arrangement at once.
  if (model && model->layout() == 1) applyPianoLayout(true);
}

// Skip passes the menu event on, so a handler further up still sees it.
void OrvoPluginPanel::OnMenu(wxCommandEvent& event) { event.Skip(); }

// Empty, so nothing is erased before the paint handler draws.
void OrvoPluginPanel::OnEraseBackground(wxEraseEvent&) {}
