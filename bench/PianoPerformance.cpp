#include "bench/PianoPerformance.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "bench/EventBlocks.h"

namespace {

constexpr int kTicksPerBar = 96;
constexpr int kPedal = 64;
constexpr int kSostenutoPedal = 66;
constexpr int kSoftPedal = 67;

struct TimedEvent {
  int tick;
  int sequence;  // keeps events of the same tick in the order they were written
  VstMidiEvent event;
};

// A small deterministic generator, so the performance never changes.
class Lcg {
 public:
  int next(int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(range));
  }

 private:
  uint32_t state = 12345u;
};

class Score {
 public:
  void add(int tick, int status, int data1, int data2) {
    events.push_back({tick, static_cast<int>(events.size()), midiEvent(status, data1, data2)});
  }
  // Note-offs alternate between the two forms a keyboard sends.
  void noteOff(int tick, int note) {
    if (offForm++ % 2 == 0)
      add(tick, 0x80, note, 64);
    else
      add(tick, 0x90, note, 0);
  }
  std::vector<VstMidiEvent> inOrder() {
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
    std::vector<VstMidiEvent> ordered;
    ordered.reserve(events.size());
    for (const TimedEvent& timed : events) ordered.push_back(timed.event);
    return ordered;
  }

 private:
  std::vector<TimedEvent> events;
  int offForm = 0;
};

// I - vi - IV - V in C: a bass note and three chord tones.
constexpr std::array<std::array<int, 4>, 4> kChords = {{
    {36, 55, 60, 64},
    {33, 57, 60, 64},
    {29, 57, 60, 65},
    {31, 55, 59, 62},
}};
// Melody pitches: the C major scale over an octave and a half.
constexpr std::array<int, 11> kMelodyScale = {67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84};

}  // namespace

std::vector<VstMidiEvent> pianoPerformance(int bars, bool sostenuto) {
  Score score;
  Lcg random;
  int previousPitch = kMelodyScale[5];
  int pitchBeforeThat = kMelodyScale[3];
  for (int bar = 0; bar < bars; ++bar) {
    const int start = bar * kTicksPerBar;
    const std::array<int, 4>& chord = kChords[static_cast<size_t>(bar % 4)];

    score.add(start, 0xB0, kPedal, 0);
    for (int note : chord) score.add(start, 0x90, note, 56 + random.next(40));
    score.add(start + 2, 0xB0, kPedal, 127);
    if (sostenuto) {
      score.add(start + 6, 0xB0, kSostenutoPedal, 127);
      score.add(start + 94, 0xB0, kSostenutoPedal, 0);
    }
    for (int note : chord) score.noteOff(start + 24, note);
    // Struck again while the pedal still holds them.
    for (int note : chord) score.add(start + 48, 0x90, note, 48 + random.next(40));
    for (int note : chord) score.noteOff(start + 72, note);

    for (int step = 0; step < 8; ++step) {
      // Every third note strikes again a pitch that the pedal still holds.
      const int pitch = step % 3 == 2
                            ? pitchBeforeThat
                            : kMelodyScale[static_cast<size_t>(random.next(static_cast<int>(kMelodyScale.size())))];
      const int on = start + step * 12;
      score.add(on, 0x90, pitch, 64 + random.next(50));
      score.noteOff(on + 14, pitch);  // legato: two ticks into the next note
      pitchBeforeThat = previousPitch;
      previousPitch = pitch;
    }

    if (bar % 4 == 2) {
      score.add(start + 30, 0xB0, kSoftPedal, 127);
      score.add(start + 90, 0xB0, kSoftPedal, 0);
    }
  }
  // The last melody note ends two ticks after the final bar; then the pedal lifts.
  score.add(bars * kTicksPerBar + 8, 0xB0, kPedal, 0);
  return score.inOrder();
}
