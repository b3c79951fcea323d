/*
 * Eleven workload steps, each a pair of functions: one drives the plug-in through a QuietHost with
 * staged events, parameter changes and processing calls, the other reads the recorded outputs to
 * judge whether the intended path ran. runWholeWorkload plays them in table order on one instance,
 * clearing outputs before each step and calling settle after it.
 */
#include "tests/realtime/Workload.h"

#include <array>

#include "core/Parameters.h"

namespace {

constexpr int kPedal = 64;
constexpr int kAllNotesOff = 123;

// Scales a voice count into the voice buffer's parameter value; voices(8) gives 8 *
// kVoiceBufferStep.
float voices(int count) { return static_cast<float>(count) * kVoiceBufferStep; }

void notesOnAndOff(QuietHost& host) {
  host.add(0x90, 60, 100).add(0x90, 64, 90).add(0x90, 67, 80).processBlock();
  // Note 64 is released by a note-on of velocity 0; the check expects it to come out as a 0x80
  // note-off.
  host.add(0x80, 60, 0).add(0x90, 64, 0).add(0x80, 67, 40).processBlock();
}
bool notesOnAndOffSent(QuietHost& host) {
  return host.countOutputs(0x90, 60) == 1 && host.countOutputs(0x80, 64) == 1 && host.countOutputs(0x80, 67) == 1;
}

void pedalHoldsNoteOffs(QuietHost& host) {
  host.add(0xB0, kPedal, 127).add(0x90, 60, 100).add(0x90, 62, 100).processBlock();
  host.add(0x80, 60, 0).add(0x90, 62, 0).processBlock();
  host.processBlock();
  host.add(0xB0, kPedal, 0).processBlock();
}
bool pedalReleasedNoteOffs(QuietHost& host) {
  return host.countOutputs(0x80, 60) == 1 && host.countOutputs(0x80, 62) == 1;
}

void repeatedNoteOns(QuietHost& host) {
  host.add(0x90, 60, 100).add(0x90, 60, 110).add(0x90, 60, 120).processBlock();
  host.add(0x90, 60, 90).processBlock();
  host.add(0x80, 60, 0).processBlock();
}
// Four note-ons for note 60 over two blocks must leave one note-on out, and the single note-off
// one note-off.
bool repeatsSwallowed(QuietHost& host) { return host.countOutputs(0x90, 60) == 1 && host.countOutputs(0x80, 60) == 1; }

void fullBufferSteals(QuietHost& host) {
  host.setParameter(kStealNotes, 1.0f);
  host.setParameter(kVoiceBuffer, voices(128));
  // 128 voices on channel 2 fill the buffer set just above; each of the 16 note-ons on channel 3
  // that follow must stop one of them, so 16 note-offs on channel 2.
  for (int note = 0; note < 128; ++note) host.add(0x91, note, 100);
  host.processBlock();
  for (int note = 0; note < 16; ++note) host.add(0x92, note, 100);
  host.processBlock();
}
bool sixteenVoicesStolen(QuietHost& host) {
  return host.countOutputs(0x91) == 128 && host.countOutputs(0x81) == 16 && host.countOutputs(0x92) == 16;
}

void loweredVoiceBuffer(QuietHost& host) {
  host.setParameter(kStealNotes, 1.0f);
  host.setParameter(kVoiceBuffer, voices(128));
  for (int note = 0; note < 40; ++note) host.add(0x93, note, 100);
  host.processBlock();
  // 40 voices are held; a limit of 8 puts 32 of them over it.
  host.setParameter(kVoiceBuffer, voices(8));
  host.add(0x93, 100, 90).processBlock();
  // Full and not stealing: the note-on is dropped.
  host.setParameter(kStealNotes, 0.0f);
  host.add(0x93, 101, 90).processBlock();
}
bool bufferBroughtDownToLimit(QuietHost& host) {
  // The 32 voices above the new limit, then the one that gives way.
  return host.countOutputs(0x83) == 33 && host.countOutputs(0x93, 100) == 1 && host.countOutputs(0x93, 101) == 0;
}

void programChanges(QuietHost& host) {
  host.setParameter(kPresets, 1.0f);
  host.setParameter(kMidiThrough, 1.0f);
  host.add(0xB0, kPedal, 127).add(0x90, 60, 100).add(0x80, 60, 0).processBlock();
  // With the pedal down, a preset change releases the held notes.
  host.add(0xC0, 5, 0).processBlock();
  // Program changes on channels 1 and 4; with presets on, the check expects none of them passed on
  // even though MIDI through is on.
  host.add(0xC0, 0, 0).add(0xC3, 127, 0).add(0xC0, 0, 0).processBlock();
}
bool presetChangeReleased(QuietHost& host) {
  return host.countOutputs(0x80, 60) == 1 && host.countOutputs(0xC0) == 0 && host.countOutputs(0xC3) == 0;
}

void passThrough(QuietHost& host) {
  host.setParameter(kMidiThrough, 1.0f);
  // Seven channel messages with one SysEx among them; the check expects all seven out and nothing
  // for the SysEx.
  host.add(0xB0, 1, 64).add(0xB0, 7, 100).add(0xE0, 0, 80).add(0xD0, 50, 0).add(0xA0, 60, 40);
  host.addSysEx();
  host.add(0xB5, 11, 90).add(0xB6, kAllNotesOff, 0).processBlock();
}
bool everythingButSysExPassed(QuietHost& host) {
  return host.outputCount() == 7 && host.countOutputs(0xB0, 1) == 1 && host.countOutputs(0xE0, 0) == 1 &&
         host.countOutputs(0xD0) == 1 && host.countOutputs(0xA0) == 1 && host.countOutputs(0xB6, kAllNotesOff) == 1;
}

void inputQueueOverflow(QuietHost& host) {
  host.setParameter(kMidiThrough, 1.0f);
  // Holds channel 16 note 127: the loop below runs i up to 2046, last pairing channel 16 with note
  // 126, so it covers every channel and note but this one and the note-off staged after the
  // overflow ends a note that is sounding.
  host.add(0x9F, 127, 100).processBlock();
  // A full queue: note-on and note-off of 2047 different notes, and two
  // controllers; past it, a controller that is dropped and a note-off that is kept.
  for (int i = 0; i < 2047; ++i) host.add(0x90 + i / 128, i % 128, 100).add(0x80 + i / 128, i % 128, 0);
  host.add(0xB0, 7, 1).add(0xB0, 7, 2).add(0xB0, 7, 3).add(0x8F, 127, 0);
  host.processBlock();
}
bool overflowKeptItsNoteOff(QuietHost& host) {
  // One note-on from the first block, 4094 note events and two controllers that fill the queue,
  // and the note-off kept past it; the third controller is the one dropped.
  return host.outputCount() == 1 + 4096 + 1 && host.countOutputs(0x8F, 127) == 1 && host.countOutputs(0xB0, 7) == 2;
}

void outputWorstCase(QuietHost& host) {
  host.setParameter(kStealNotes, 1.0f);
  host.setParameter(kVoiceBuffer, voices(128));
  for (int note = 0; note < 128; ++note) host.add(0x96, note, 100);
  host.processBlock();
  // The buffer brought down to one voice, then 4096 note-ons that each steal.
  host.setParameter(kVoiceBuffer, voices(1));
  // Channels 8 to 15 in turn and notes cycling 0 to 127, so no note-on repeats the note left
  // sounding by the one before.
  for (int i = 0; i < 4096; ++i) host.add(0x97 + i % 8, i % 128, 100);
  host.processBlock();
}
// 128 note-ons, 127 note-offs bringing 128 voices down to one, then an off and an on for each of
// the 4096 steals.
bool everyStealSent(QuietHost& host) { return host.outputCount() == 128 + 127 + 2 * 4096; }

void midiPanic(QuietHost& host) {
  host.add(0xB0, kPedal, 127).add(0x90, 60, 100).add(0x80, 60, 0).processBlock();
  host.setParameter(kMidiPanic, 1.0f);
  host.processBlock();
}
// Channels 1 and 16 are sampled for All Notes Off and pitch bend, and the panic parameter must
// have gone back to 0 without the host resetting it.
bool panicSent(QuietHost& host) {
  return host.countOutputs(0x80, 60) == 1 && host.countOutputs(0xB0, kAllNotesOff) == 1 &&
         host.countOutputs(0xBF, kAllNotesOff) == 1 && host.countOutputs(0xE0, 0) == 1 &&
         host.countOutputs(0xEF, 0) == 1 && host.getParameter(kMidiPanic) == 0.0f;
}

void accumulatingProcess(QuietHost& host) {
  for (int channel = 0; channel < 2; ++channel) {
    for (int frame = 0; frame < QuietHost::kFrames; ++frame) {
      host.input[channel][frame] = 0.25f;
      host.output[channel][frame] = 0.5f;
    }
  }
  host.add(0x90, 72, 100).processAccumulating();
  host.add(0x80, 72, 0).processAccumulating();
}
bool accumulatedAndSent(QuietHost& host) {
  // The check expects each output sample to have grown from 0.5 by 0.25 in each of the two
  // accumulating calls, reaching 1.0, at the first and last frame.
  return host.output[0][0] == 1.0f && host.output[1][QuietHost::kFrames - 1] == 1.0f &&
         host.countOutputs(0x90, 72) == 1 && host.countOutputs(0x80, 72) == 1;
}

constexpr std::array kSteps = {
    WorkloadStep{"NotesOnAndOff", notesOnAndOff, notesOnAndOffSent},
    WorkloadStep{"PedalHoldsNoteOffs", pedalHoldsNoteOffs, pedalReleasedNoteOffs},
    WorkloadStep{"RepeatedNoteOns", repeatedNoteOns, repeatsSwallowed},
    WorkloadStep{"FullBufferSteals", fullBufferSteals, sixteenVoicesStolen},
    WorkloadStep{"LoweredVoiceBuffer", loweredVoiceBuffer, bufferBroughtDownToLimit},
    WorkloadStep{"ProgramChangesWithPresets", programChanges, presetChangeReleased},
    WorkloadStep{"PassThrough", passThrough, everythingButSysExPassed},
    WorkloadStep{"InputQueueOverflow", inputQueueOverflow, overflowKeptItsNoteOff},
    WorkloadStep{"OutputWorstCase", outputWorstCase, everyStealSent},
    WorkloadStep{"MidiPanic", midiPanic, panicSent},
    WorkloadStep{"AccumulatingProcess", accumulatingProcess, accumulatedAndSent},
};

}  // namespace

std::span<const WorkloadStep> workloadSteps() { return kSteps; }

void settle(QuietHost& host) {
  // Pedal up goes to channel 1 only, then All Notes Off to all 16; this block runs with the step's
  // own settings still in place, and a second block follows once the defaults are set.
  host.add(0xB0, kPedal, 0);
  for (int channel = 0; channel < 16; ++channel) host.add(0xB0 + channel, kAllNotesOff, 0);
  host.processBlock();
  host.setParameter(kStealNotes, 0.0f);
  host.setParameter(kVoiceBuffer, voices(128));
  host.setParameter(kPresets, 0.0f);
  host.setParameter(kMidiThrough, 0.0f);
  host.processBlock();
}

int runWholeWorkload(QuietHost& host) {
  int firstMissed = -1;
  for (size_t i = 0; i < kSteps.size(); ++i) {
    // Clearing here, before the step, also drops settle's outputs from the previous round, so each
    // check sees only its own step.
    host.clearOutputs();
    kSteps[i].run(host);
    if (!kSteps[i].tookItsPath(host) && firstMissed < 0) firstMissed = static_cast<int>(i);
    settle(host);
  }
  return firstMissed;
}
