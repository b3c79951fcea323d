// The worst case for the voice buffer: 128 sounding notes with stealing on,
// then only note-ons of notes that are not sounding, so that every one of
// them makes a voice give way.
#pragma once

#include <vector>

#include "vst/VstAbi.h"

// All Notes Off on all 16 channels: empties the plug-in's note tables.
std::vector<VstMidiEvent> allNotesOff();

// Note-ons of 128 notes (channel 1, notes 0-127): a full voice buffer.
std::vector<VstMidiEvent> fullVoiceBuffer();

// count note-ons that follow allNotesOff() and fullVoiceBuffer(), each of a
// note that is not sounding when it arrives. Which voice gives way is the
// plug-in's choice, so the notes are found by playing them one at a time to a
// scratch instance of the module (voice buffer 128, stealing on) and following
// the note-offs it sends. Empty if the plug-in did not answer each note-on
// with exactly one note-off and the note-on.
std::vector<VstMidiEvent> stealingNoteOns(int count);
