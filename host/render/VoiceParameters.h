// What the plug-in does with a note-on that finds its note sounding or the
// voice buffer full, as a host sees it through the effect record: the
// parameters named "Re-strike" and "Steal Notes", found by name. Each reading
// asks the plug-in afresh, since presets and MIDI can change them. A plug-in
// without them neither re-strikes nor steals as far as the host knows.
#pragma once

class HostedPlugin;

class VoiceParameters {
 public:
  explicit VoiceParameters(const HostedPlugin& plugin);

  bool restrike() const { return on(restrike_); }
  bool stealNotes() const { return on(stealNotes_); }

 private:
  bool on(int index) const;

  const HostedPlugin& plugin_;
  int restrike_ = -1;  // parameter indexes, -1 when missing
  int stealNotes_ = -1;
};
