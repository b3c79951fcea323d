// The panel's two-way binding: user actions become parameter changes, the
// plug-in's notices become control updates, and the piano's two layouts.
#include "controls/wxPianoSimple.h"
#include "controls/wxToggleSimple.h"
#include "controls/wxValueControlSimple.h"
#include "core/Parameters.h"
#include "core/VSTPlugin.h"
#include "editor/OrvoPluginEditor.h"
#include "editor/OrvoPluginPanel.h"
#include "vector/TextPanel.h"

namespace {

// A toggle's state as a parameter value, 1 for on and 0 for off.
float onOff(bool on) { return on ? 1.0f : 0.0f; }

}  // namespace

// The user's changes reach the plug-in as automated changes, so that the
// host records them and knows its project changed; the plug-in's own changes
// (the pedal, a program change from MIDI, learn's wait) never come this way.
void OrvoPluginPanel::userChange(int index, float value) {
  // An open slider gesture is closed first, so the host never sees two edits open at once.
  endGesture();
  // One click becomes one complete edit, begin, set and end in a row.
  plugin->beginEdit(index);
  plugin->setParameterAutomated(index, value);
  plugin->endEdit(index);
  // These also rewrite every other preset's stored switch.
  if (writesEveryPreset(index)) plugin->updateDisplay();
}

// One edit stays open per control across scroll events: moving another control first ends the
// previous edit, and OnScrollEnd closes the last.
void OrvoPluginPanel::gestureChange(int index, float value) {
  if (editing != index) {
    endGesture();
    plugin->beginEdit(index);
    editing = index;
  }
  plugin->setParameterAutomated(index, value);
}

void OrvoPluginPanel::endGesture() {
  // editing is -1 when no edit is open.
  if (editing < 0 || !plugin) return;
  plugin->endEdit(editing);
  editing = -1;
}

void OrvoPluginPanel::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  // A missing control never matches, so buttons not yet created cannot take an event.
  auto is = [id](wxWindow* control) { return control && control->GetId() == id; };
  if (is(invertButton)) {
    userChange(kInvertPedal, onOff(invertButton->GetValue()));
  } else if (is(panicButton)) {
    userChange(kMidiPanic, 1.0f);
  } else if (is(learnButton)) {
    // Learn changes no parameter; the panel's setLearning handles it.
    setLearning(learnButton->GetValue());
  } else if (is(sustainButton)) {
    userChange(kDisable, onOff(sustainButton->GetValue()));
  } else if (is(piano)) {
    // Any piano event other than the three named ones turns sustain on.
    switch (event.GetInt()) {
      case wxPianoSimple::kUnfold:
        userChange(kPianoDisplay, 0.0f);
        break;
      case wxPianoSimple::kFold:
        userChange(kPianoDisplay, 1.0f);
        break;
      case wxPianoSimple::kSustainOff:
        // The release is requested before the sustain parameter drops to 0.
        plugin->requestRelease();
        userChange(kSustain, 0.0f);
        break;
      default:
        userChange(kSustain, 1.0f);
    }
  } else if (is(killButton)) {
    userChange(kStealNotes, onOff(killButton->GetValue()));
  } else if (is(thruButton)) {
    userChange(kMidiThrough, onOff(thruButton->GetValue()));
  } else if (is(presetsButton)) {
    userChange(kPresets, onOff(presetsButton->GetValue()));
  } else if (is(sustainOffButton)) {
    userChange(kSustainOffOnPresetChange, onOff(sustainOffButton->GetValue()));
  } else {
    event.Skip();
  }
}

void OrvoPluginPanel::OnScroll(wxScrollEvent& event) {
  const int id = event.GetId();
  if (ccNumberControl && id == ccNumberControl->GetId()) {
    // The slider's position times the step gives the parameter value, so position 0 always sends
    // 0.
    gestureChange(kCcNumber, static_cast<float>(ccNumberControl->GetValue()) * kCcNumberStep);
  } else if (voiceBufferControl && id == voiceBufferControl->GetId()) {
    gestureChange(kVoiceBuffer, static_cast<float>(voiceBufferControl->GetValue()) * kVoiceBufferStep);
  } else {
    event.Skip();
  }
}

void OrvoPluginPanel::OnScrollEnd(wxScrollEvent& event) {
  const int id = event.GetId();
  if ((ccNumberControl && id == ccNumberControl->GetId()) ||
      (voiceBufferControl && id == voiceBufferControl->GetId())) {
    // The end of either slider's drag closes the edit gestureChange opened.
    endGesture();
  } else {
    event.Skip();
  }
}

void OrvoPluginPanel::OnMouse(wxMouseEvent& event) {
  // Only left presses act; other mouse events are left unhandled here.
  if (!event.LeftDown()) return;
  if (title && event.GetId() == title->GetId()) {
    // Clicking the title hides it and shows the info in infoRect; a later click inside infoRect
    // hides the info and shows the title again.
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
  if (!plugin || !piano) return;
  auto on = [this](int i) { return isOn(plugin->getParameter(i)); };
  switch (index) {
    case kCcNumber:
      ccNumberControl->SetValue(ccNumberOf(plugin->getParameter(kCcNumber)));
      break;
    case kSustain:
      piano->SetSustainState(on(kSustain));
      break;
    case kDisable:
      sustainButton->SetValue(on(kDisable));
      break;
    case kInvertPedal:
      invertButton->SetValue(on(kInvertPedal));
      break;
    case kStealNotes:
      killButton->SetValue(on(kStealNotes));
      break;
    case kMidiThrough:
      thruButton->SetValue(on(kMidiThrough));
      break;
    case kPresets:
      presetsButton->SetValue(on(kPresets));
      break;
    case kSustainOffOnPresetChange:
      sustainOffButton->SetValue(on(kSustainOffOnPresetChange));
      break;
    case kPianoDisplay:
    // A piano display change and a notes notice both need the layout, keys and counts redone.
    case kNoteStateIndex:
      pianoRefresh();
      break;
    case kVoiceBuffer:
      voiceBufferControl->SetValue(voiceBufferOf(plugin->getParameter(kVoiceBuffer)));
      break;
    // -1 stands for everything changed.
    case -1:
      fullRefresh();
      break;
    default:  // 4: the momentary panic button follows no parameter; 11 ("Re-strike") has no control
      break;
  }
}

void OrvoPluginPanel::pianoRefresh() {
  // The layout is switched only when it disagrees with the display switch, so repeated notices do
  // not resize the editor again.
  if (isOn(plugin->getParameter(kPianoDisplay))) {
    // "Pianodisplay" on hides the keys.
    if (plugin->layout() == 1) {
      applyPianoLayout(false);
      // The panel is rearranged before the new layout is stored; on the mirror, setLayout also
      // tells the module.
      plugin->setLayout(0);
    }
    if (piano->KeysShown()) {
      piano->Hide();
      piano->HideKeys();
      piano->Show();
    }
  } else {
    if (plugin->layout() == 0) {
      applyPianoLayout(true);
      plugin->setLayout(1);
    }
    if (!piano->KeysShown()) {
      piano->Hide();
      piano->ShowKeys();
      piano->Show();
    }
  }
  // The piano and the counts show one state the engine really had.
  NoteSnapshot view;
  // When no fresh snapshot comes back, the piano and counts keep what they last showed.
  const bool fresh = plugin->snapshotNotes(view);
  if (fresh && piano->KeysShown()) piano->ShowNotes(view.notes, view.soundingCount, kMaxVoices);
  piano->SetSustainState(isOn(plugin->getParameter(kSustain)));
  if (fresh) {
    shownSoundingCount = view.soundingCount;
    shownSustainedCount = view.sustainedCount;
  }
  // The counts area is repainted with erase even when its numbers did not change.
  RefreshRect(countsRect, true);
}

void OrvoPluginPanel::fullRefresh() {
  // With layout 1 the name strip repainted is 260 + kWideExtraWidth wide, with layout 0 it is 260.
  plugin->getFullProgramName(programName);
  const int p = plugin->layout();
  RefreshRect(wxRect(15, 51, 260 + kWideExtraWidth * p, 16), false);

  // Every control is set from the plug-in's current values, whatever changed.
  presetsButton->SetValue(isOn(plugin->getParameter(kPresets)));
  sustainOffButton->SetValue(isOn(plugin->getParameter(kSustainOffOnPresetChange)));
  invertButton->SetValue(isOn(plugin->getParameter(kInvertPedal)));
  killButton->SetValue(isOn(plugin->getParameter(kStealNotes)));
  thruButton->SetValue(isOn(plugin->getParameter(kMidiThrough)));
  ccNumberControl->SetValue(ccNumberOf(plugin->getParameter(kCcNumber)));
  voiceBufferControl->SetValue(voiceBufferOf(plugin->getParameter(kVoiceBuffer)));
  sustainButton->SetValue(isOn(plugin->getParameter(kDisable)));

  // This may switch the layout, and with it the panel's size.
  pianoRefresh();

  // A full refresh ends a running learn.
  if (learnActive.load()) {
    // The panel's learn state, the plug-in's and the button are all cleared together.
    setLearning(false);
    plugin->cancelLearn();
    learnButton->SetValue(false);
  }
}

void OrvoPluginPanel::applyPianoLayout(bool shown) {
  // On the mirror this is 1 only when the module's hello said the host resizes.
  const bool hostResizes = plugin && plugin->canHostDo("sizeWindow") == 1;
  if (shown) {
    if (hostResizes) {
      // A resizing host gets absolute sizes, so repeating the call cannot grow the editor twice.
      width = kNarrowWidth + kWideExtraWidth;
      height = kNarrowHeight + kWideExtraHeight;
      SetSize(wxSize(width, height));
      ownerEditor->setSize(width, height);
    } else if (width < kBetweenArrangements) {
      width = ownerEditor->width + kWideExtraWidth;
      height = ownerEditor->height + kWideExtraHeight;
      SetSize(wxSize(width, height));
      ownerEditor->resizeBy(kWideExtraWidth, kWideExtraHeight);
    }
    // The wide positions are the narrow ones shifted right: presets 228 to 340, panic 230 to 342,
    // counts 170 to 282, each by 112; infoRect grows from 270 to 382.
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
      ownerEditor->setSize(width, height);
    } else if (width > kBetweenArrangements) {
      width = ownerEditor->width - kWideExtraWidth;
      height = ownerEditor->height - kWideExtraHeight;
      SetSize(wxSize(width, height));
      ownerEditor->resizeBy(-kWideExtraWidth, -kWideExtraHeight);
    }
  }
  // Erased and repainted whole, because the controls have moved.
  Refresh(true);
}
