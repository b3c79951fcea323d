// A generated piano performance with the sustain pedal: the same events on
// every call, in the order they are played.
#pragma once

#include <vector>

#include "vst/VstAbi.h"

// How many events one 64-frame block carries when the performance is
// replayed. At 44.1 kHz this is about 2,760 events a second: a performance
// played as densely as a chord onset is (one block holds a chord's note-ons
// and the pedal change), so that the measurement is about events rather
// than about empty blocks.
constexpr int kPianoEventsPerBlock = 4;

// Bars of 4/4 on channel 1, each with:
// - the pedal lifted on the downbeat (releasing the previous bar) and pressed
//   again just after the new chord sounds;
// - a four-note left-hand chord, released under the pedal, then struck again
//   on beat 3 (a re-strike of held notes) and released again;
// - eight legato melody notes, each overlapping the next, some repeating a
//   pitch that the pedal still holds;
// - every fourth bar the soft pedal (controller 67) down and up, which only
//   passes through.
// - with sostenuto, the sostenuto pedal (controller 66) pressed while the
//   chord's keys are down, so that it holds the chord through the bar, and
//   lifted at the bar's end.
// Note-offs alternate between 0x80 and 0x90 with velocity 0. The performance
// ends with the pedals up and every note released, so replaying it starts
// from the same state each time.
std::vector<VstMidiEvent> pianoPerformance(int bars, bool sostenuto = false);
