// The plug-in's sustain pedal as a host sees it through the effect record:
// the parameters named "CC Number" (normalised controller number, times 127),
// "Sustain" (on while note-offs are held), "Invert Pedal" and "Disable",
// found by name, and its sostenuto pedal: "Sostenuto" and "Sostenuto CC".
// Each reading asks the plug-in afresh, since presets and MIDI can change
// them. A plug-in without these parameters has no pedal the host knows of.
#pragma once

class HostedPlugin;

class PedalParameters {
 public:
  explicit PedalParameters(const HostedPlugin& plugin);

  // The pedal's controller number, or -1 when there is none in 0-127.
  int controller() const;
  bool inverted() const { return on(invert_); }
  bool disabled() const { return on(disable_); }
  // Whether the plug-in holds note-offs now.
  bool sustaining() const { return on(sustain_); }
  // Whether each MIDI channel has pedals of its own ("Channel Pedals").
  bool perChannel() const { return on(channelPedals_); }
  // The sostenuto pedal's controller number while the plug-in has one (on,
  // not disabled, not the sustain pedal's number), else -1.
  int sostenutoController() const;

  // Whether a value of the pedal's controller puts it down, and the value that lifts it.
  static bool isDown(int value, bool inverted) { return inverted ? value <= 63 : value >= 64; }
  static int upValue(bool inverted) { return inverted ? 127 : 0; }

 private:
  bool on(int index) const;
  int controllerAt(int index) const;

  const HostedPlugin& plugin_;
  int ccNumber_ = -1;  // parameter indexes, -1 when missing
  int sustain_ = -1;
  int invert_ = -1;
  int disable_ = -1;
  int channelPedals_ = -1;
  int sostenuto_ = -1;
  int sostenutoCc_ = -1;
};
