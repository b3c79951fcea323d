// The editor's panel: the one toolkit window that fills the editor. It
// carries the title, eight toggles, two number fields and the piano, paints
// the status display around them, and keeps the controls and the plug-in's
// parameters in step in both directions.
#pragma once

#include <wx/brush.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/log.h>
#include <wx/pen.h>

#include <atomic>

#include "core/EditorSizes.h"
#include "core/LearnIndicator.h"
#include "editor/panel/OrvoPluginVstPanel.h"

class EditorModel;
class MidiLearnThread;
class PanelHost;
class TextPanel;
class wxPianoSimple;
class wxToggleSimple;
class wxValueControlSimple;

class OrvoPluginPanel : public OrvoPluginVstPanel, public LearnIndicator {
 public:
  // Registers with the editor; creates no window yet.
  explicit OrvoPluginPanel(PanelHost* host);
  // Stops a running learn first.
  ~OrvoPluginPanel() override;

  // Creates the window and builds every control.
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);

  // Re-reads one parameter (0-12) or, with -1, everything.
  void parameterChanged(int index) override;
  // Switches to the wide arrangement with the piano's keys, or back.
  void applyPianoLayout(bool shown);
  // Starts or stops learning the pedal's controller.
  void setLearning(bool on);

  // Called from the learn thread; the work is done on the GUI thread.
  void learnBlinkStep() override;
  void learnEnded() override;
  void postLearnBlink(bool phase);
  void postLearnEnded();

  // State the learn thread shares with the GUI thread.
  std::atomic<bool> learnActive{false};
  std::atomic<bool> learnBlink{false};

 private:
  // A switch that stands for one parameter: on and off are its two values.
  struct SwitchBinding {
    wxToggleSimple* OrvoPluginPanel::*control;
    int index;
  };
  // A number field that stands for one parameter scaled to integers.
  struct NumberBinding {
    wxValueControlSimple* OrvoPluginPanel::*control;
    int index;
  };
  // In the order a full refresh sets them.
  static const SwitchBinding switchBindings[6];
  static const NumberBinding numberBindings[2];

  void buildControls();
  void pianoRefresh();
  void fullRefresh();

  void OnButton(wxCommandEvent& event);
  void OnScroll(wxScrollEvent& event);
  void OnScrollEnd(wxScrollEvent& event);
  // A change the user made with one click: the plug-in takes it and the
  // host is told, as one gesture.
  void userChange(int index, float value);
  // A change within a number field's gesture, which stays open for the
  // host until endGesture.
  void gestureChange(int index, float value);
  void endGesture();
  void OnMouse(wxMouseEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);

  PanelHost* host;
  EditorModel* model;
  char programName[48] = {};
  TextPanel* title = nullptr;
  int width = 0;
  int height = 0;
  wxBrush backgroundBrush;
  wxPen backgroundPen;
  wxToggleSimple* invertButton = nullptr;
  wxToggleSimple* panicButton = nullptr;
  wxValueControlSimple* ccNumberControl = nullptr;
  wxValueControlSimple* voiceBufferControl = nullptr;
  wxToggleSimple* killButton = nullptr;
  wxToggleSimple* thruButton = nullptr;
  wxToggleSimple* presetsButton = nullptr;
  wxToggleSimple* sustainOffButton = nullptr;
  wxToggleSimple* learnButton = nullptr;
  wxToggleSimple* sustainButton = nullptr;
  wxPianoSimple* piano = nullptr;
  wxRect infoRect;
  bool infoShown = false;
  MidiLearnThread* learnThread = nullptr;
  wxRect countsRect;
  int shownSoundingCount = 0;
  int shownSustainedCount = 0;
  // The parameter of the number field gesture in progress, -1 when none.
  int editing = -1;
  wxLogNull logSuppressor;

  wxDECLARE_EVENT_TABLE();
};
