// The panel's two-way binding: user actions become parameter changes, the
// plug-in's notices become control updates, and the piano's two layouts.
#include "controls/wxPianoSimple.h"
#include "controls/wxToggleSimple.h"
#include "controls/wxValueControlSimple.h"
#include "core/EditorModel.h"
#include "core/Parameters.h"
#include "editor/panel/OrvoPluginPanel.h"
#include "editor/panel/PanelHost.h"
#include "vector/TextPanel.h"

namespace {

// Maps a switch state to the two values the switch parameters use: 1 when on, 0 when off.
float onOff(bool on) { return on ? 1.0f : 0.0f; }

}  // namespace

// Each entry pairs a member pointer to a toggle with its parameter index, so OnButton and
// parameterChanged handle all six in one loop.
const OrvoPluginPanel::SwitchBinding OrvoPluginPanel::switchBindings[6] = {
    {&OrvoPluginPanel::presetsButton, kPresets},    {&OrvoPluginPanel::sustainOffButton, kSustainOffOnPresetChange},
    {&OrvoPluginPanel::invertButton, kInvertPedal}, {&OrvoPluginPanel::killButton, kStealNotes},
    {&OrvoPluginPanel::thruButton, kMidiThrough},   {&OrvoPluginPanel::sustainButton, kDisable},
};

// Number fields are bound separately because their values pass through parameterValueOf and
// parameterIntegerOf and their edits span a gesture.
const OrvoPluginPanel::NumberBinding OrvoPluginPanel::numberBindings[2] = {
    {&OrvoPluginPanel::ccNumberControl, kCcNumber},
    {&OrvoPluginPanel::voiceBufferControl, kVoiceBuffer},
};

// The user's changes reach the plug-in as automated changes, so that the
// host records them and knows its project changed; the plug-in's own changes
// (the pedal, a program change from MIDI, learn's wait) never come this way.
void OrvoPluginPanel::userChange(int index, float value) {
  // Closes any open number-field gesture first, so the host never sees this edit's begin nested
  // inside another parameter's.
  endGesture();
  model->beginEdit(index);
  model->changeParameter(index, value);
  model->endEdit(index);
  // These also rewrite every other preset's stored switch.
  if (writesEveryPreset(index)) model->savedStateChanged();
}

void OrvoPluginPanel::gestureChange(int index, float value) {
  // A drag on the CC field calls beginEdit once, on its first scroll event; a move to the voice
  // field ends the CC gesture before opening its own.
  if (editing != index) {
    endGesture();
    model->beginEdit(index);
    editing = index;
  }
  model->changeParameter(index, value);
}

void OrvoPluginPanel::endGesture() {
  // With no gesture open there is nothing to end; without a model there is no one to tell.
  if (editing < 0 || !model) return;
  model->endEdit(editing);
  editing = -1;
}

void OrvoPluginPanel::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  // A null control never matches, so events that arrive before the controls exist fall through to
  // Skip.
  auto is = [id](wxWindow* control) { return control && control->GetId() == id; };
  for (const SwitchBinding& binding : switchBindings) {
    wxToggleSimple* toggle = this->*binding.control;
    if (is(toggle)) return userChange(binding.index, onOff(toggle->GetValue()));
  }
  if (is(panicButton)) {
    // Panic is momentary: it always sends 1.
    userChange(kMidiPanic, 1.0f);
  } else if (is(learnButton)) {
    setLearning(learnButton->GetValue());
  } else if (is(piano)) {
    switch (event.GetInt()) {
      // Unfolding shows the keys, which is Pianodisplay 0; folding hides them with 1.
      case wxPianoSimple::kUnfold:
        userChange(kPianoDisplay, 0.0f);
        break;
      case wxPianoSimple::kFold:
        userChange(kPianoDisplay, 1.0f);
        break;
      case wxPianoSimple::kSustainOff:
        // Release is requested before sustain goes to 0.
        model->requestRelease();
        userChange(kSustain, 0.0f);
        break;
      // Any other piano event turns sustain on.
      default:
        userChange(kSustain, 1.0f);
    }
  } else {
    event.Skip();
  }
}

void OrvoPluginPanel::OnScroll(wxScrollEvent& event) {
  for (const NumberBinding& binding : numberBindings) {
    wxValueControlSimple* field = this->*binding.control;
    if (field && event.GetId() == field->GetId())
      return gestureChange(binding.index, parameterValueOf(binding.index, field->GetValue()));
  }
  event.Skip();
}

void OrvoPluginPanel::OnScrollEnd(wxScrollEvent& event) {
  for (const NumberBinding& binding : numberBindings) {
    wxValueControlSimple* field = this->*binding.control;
    if (field && event.GetId() == field->GetId()) return endGesture();
  }
  event.Skip();
}

void OrvoPluginPanel::OnMouse(wxMouseEvent& event) {
  // Only a left press acts; other mouse events are not skipped.
  if (!event.LeftDown()) return;
  // A press on the title swaps it for the info text drawn in infoRect, and a press inside that
  // rectangle swaps back.
  if (title && event.GetId() == title->GetId()) {
    title->Show(false);
    infoShown = true;
    RefreshRect(infoRect, false);
  } else if (infoRect.Contains(event.GetX(), event.GetY())) {
    infoShown = false;
    RefreshRect(infoRect, false);
    if (title) title->Show(true);
  }
}

void OrvoPluginPanel::parameterChanged(int index) {
  // Until the piano exists the controls are not built, so notices are dropped.
  if (!model || !piano) return;
  for (const SwitchBinding& binding : switchBindings)
    if (binding.index == index) return (this->*binding.control)->SetValue(isOn(model->parameter(index)));
  for (const NumberBinding& binding : numberBindings)
    if (binding.index == index)
      return (this->*binding.control)->SetValue(parameterIntegerOf(index, model->parameter(index)));
  switch (index) {
    case kSustain:
      piano->SetSustainState(isOn(model->parameter(kSustain)));
      break;
    case kPianoDisplay:
    case kNoteStateIndex:
      pianoRefresh();
      break;
    case -1:
      fullRefresh();
      break;
    default:  // 4: the momentary panic button follows no parameter; 11-14 (re-strike, the pedal options) have no
              // control
      break;
  }
}

void OrvoPluginPanel::pianoRefresh() {
  // Keeps the model's layout in step with the parameter: layout 1 is the wide arrangement with
  // keys, 0 the narrow one, and the arrangement changes only when they differ.
  if (isOn(model->parameter(kPianoDisplay))) {
    // "Pianodisplay" on hides the keys.
    if (model->layout() == 1) {
      applyPianoLayout(false);
      model->setLayout(0);
    }
    if (piano->KeysShown()) {
      // The piano is hidden while its keys change and shown again afterwards.
      piano->Hide();
      piano->HideKeys();
      piano->Show();
    }
  } else {
    if (model->layout() == 0) {
      applyPianoLayout(true);
      model->setLayout(1);
    }
    if (!piano->KeysShown()) {
      piano->Hide();
      piano->ShowKeys();
      piano->Show();
    }
  }
  // The piano and the counts show one state the engine really had.
  NoteSnapshot view;
  // When the snapshot is not fresh, the keys and the counts keep what they last showed.
  const bool fresh = model->snapshotNotes(view);
  if (fresh && piano->KeysShown()) piano->ShowNotes(view.notes, view.soundingCount, kMaxVoices);
  piano->SetSustainState(isOn(model->parameter(kSustain)));
  if (fresh) {
    shownSoundingCount = view.soundingCount;
    shownSustainedCount = view.sustainedCount;
  }
  // Erases before repainting so the old counts do not show through.
  RefreshRect(countsRect, true);
}

void OrvoPluginPanel::fullRefresh() {
  model->programName(programName);
  const int p = model->layout();
  // Repaints only the program name strip: 260 pixels wide in the narrow layout, kWideExtraWidth
  // wider in the wide one.
  RefreshRect(wxRect(15, 51, 260 + kWideExtraWidth * p, 16), false);

  // Each binding re-reads through parameterChanged; the piano comes after them, so layout and
  // sizes end up matching Pianodisplay.
  for (const SwitchBinding& binding : switchBindings) parameterChanged(binding.index);
  for (const NumberBinding& binding : numberBindings) parameterChanged(binding.index);

  pianoRefresh();

  // A full refresh ends a running learn.
  if (learnActive.load()) {
    // The thread is joined first, then the model's learn is cancelled, then the button is cleared.
    setLearning(false);
    model->cancelLearn();
    learnButton->SetValue(false);
  }
}

void OrvoPluginPanel::applyPianoLayout(bool shown) {
  // When the host resizes, the sizes are set absolutely; otherwise the editor grows or shrinks by
  // the extra size, and only while width is on the far side of kBetweenArrangements, so a second
  // call with the same argument does not resize twice.
  const bool hostResizes = model && model->hostResizes();
  if (shown) {
    if (hostResizes) {
      width = kNarrowWidth + kWideExtraWidth;
      height = kNarrowHeight + kWideExtraHeight;
      SetSize(wxSize(width, height));
      host->setSize(width, height);
    } else if (width < kBetweenArrangements) {
      width = host->editorWidth() + kWideExtraWidth;
      height = host->editorHeight() + kWideExtraHeight;
      SetSize(wxSize(width, height));
      host->resizeBy(kWideExtraWidth, kWideExtraHeight);
    }
    // In the wide arrangement the controls right of the title sit 112 pixels further right, the
    // title 50.
    title->Move(75, 24);
    voiceBufferControl->Move(294, 72);
    presetsButton->Move(340, 51);
    sustainOffButton->Move(320, 51);
    panicButton->Move(342, 72);
    thruButton->Move(342, 97);
    countsRect = wxRect(282, 97, 59, 20);
    infoRect = wxRect(10, 10, 382, 45);
  } else {
    title->Move(25, 24);
    presetsButton->Move(228, 51);
    sustainOffButton->Move(208, 51);
    voiceBufferControl->Move(182, 72);
    panicButton->Move(230, 72);
    thruButton->Move(230, 97);
    countsRect = wxRect(170, 97, 59, 20);
    infoRect = wxRect(10, 10, 270, 45);
    if (hostResizes) {
      width = kNarrowWidth;
      height = kNarrowHeight;
      SetSize(wxSize(width, height));
      host->setSize(width, height);
    } else if (width > kBetweenArrangements) {
      width = host->editorWidth() - kWideExtraWidth;
      height = host->editorHeight() - kWideExtraHeight;
      SetSize(wxSize(width, height));
      host->resizeBy(-kWideExtraWidth, -kWideExtraHeight);
    }
  }
  // Repaints the whole panel, erasing, as the controls and rectangles moved.
  Refresh(true);
}
