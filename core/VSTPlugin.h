// The plug-in core: the presets, the parameters, the MIDI queues, the sustain
// engine with its note tables, and the state chunks, behind the VST 2.x
// effect interface.
#pragma once

#include <atomic>

#include "core/ChunkBuffers.h"
#include "core/EditorNotices.h"
#include "core/EventRing.h"
#include "core/InputOverflow.h"
#include "core/NoteTables.h"
#include "core/OutputQueue.h"
#include "core/PluginIdentity.h"
#include "core/PresetRecord.h"
#include "core/Relaxed.h"
#include "vst/AudioEffectX.h"

class VSTPlugin : public AudioEffectX {
 public:
  static constexpr VstInt32 kInputs = PluginIdentity::kInputs;
  static constexpr VstInt32 kOutputs = PluginIdentity::kOutputs;
  static constexpr VstInt32 kVendorVersion = PluginIdentity::kVendorVersion;

  explicit VSTPlugin(audioMasterCallback audioMaster);
  ~VSTPlugin() override;

  // Parameters.
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;

  // Processing, on the host's audio thread.
  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  VstInt32 processEvents(VstEvents* events) override;

  // Presets and chunks.
  void setProgram(VstInt32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  VstInt32 getChunk(void** data, bool isPreset) override;
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

  // Lifecycle.
  void suspend() override;
  void resume() override;

  // Identity.
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override { return kVendorVersion; }
  VstInt32 canDo(char* text) override;
  // Answers the plug-in's own queries (see core/VendorQueries.h).
  VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  // Called by the editor when it attaches itself; the plug-in owns it from
  // then on.
  void attachEditor(AEffEditor* editor) { setEditor(editor); }
  // What changed since the editor last looked; raised only while not muted.
  EditorNotices& notices() { return editorNotices; }
  // The editor stops or starts hearing the core's notices (closed or open).
  void muteNotices(bool muted) { editorMuted.store(muted, std::memory_order_relaxed); }
  bool noticesMuted() const { return editorMuted.load(std::memory_order_relaxed); }

  // The editor's requests below; the audio thread never calls them.

  // Asks for the held notes to be released at the end of the next
  // processing call. From any thread.
  void requestRelease() { releasePending.store(true, std::memory_order_relaxed); }

  // MIDI learn: while armed, the next controller message sets the pedal's
  // CC number and disarms. From any thread.
  void armLearn() { learnArmed.store(true, std::memory_order_relaxed); }
  void cancelLearn() { learnArmed.store(false, std::memory_order_relaxed); }
  bool learning() const { return learnArmed.load(std::memory_order_relaxed); }
  // Tells the host of the CC number that learn took since the last call, as
  // a change the user made (learn is armed only from the editor). From the
  // editor's idle call, never the audio thread.
  void reportLearnedController();

  // A consistent copy of the sounding notes as the audio thread last
  // published them; false when nothing new was published. From any thread.
  bool snapshotNotes(NoteSnapshot& out) const { return notes.snapshot(out); }

  // Sounding notes, and those of them a pedal holds, as the last processing
  // call left them. From the audio thread, between calls.
  int32_t soundingNotes() const { return notes.soundingCount(); }
  int32_t heldNotes() const { return notes.sustainedCount(); }

  // The editor's layout, 0 narrow or 1 wide; kept here so that it survives
  // closing and reopening the editor.
  int layout() const { return pianoShown.load(std::memory_order_relaxed); }
  void setLayout(int shown) { pianoShown.store(shown, std::memory_order_relaxed); }

  // The current preset's full name (up to 47 characters), for the editor;
  // the host gets at most 24 through getProgramName.
  void getFullProgramName(char* text) const;

  // MIDI events lost since construction: delivered past a full input queue
  // and not kept, or refused by a full output list. From any thread.
  int64_t droppedEvents() const { return inputOverflow.dropped() + outputQueue.refused(); }

 private:
  // The engine's steps of one processing call.
  void processMidiQueue();
  void sendMidiPanic();
  void sendOutputEvents();
  void noteOn(const VstMidiEvent& event, NoteTables::NoteKey key);
  void releaseSustainedNotes();
  // What comes with a new current preset: a pending release when its
  // "Sustain Off on Preset Change" is on and the pedal is down, learn
  // disarmed, and the editor told.
  void currentPresetChanged();

  // State shared between the host's threads, the audio thread, the editor and
  // the learn thread, each read and written whole.
  // Parameter 1, on while any bit is set: the channels whose note-offs are
  // withheld (bit c for channel c). With shared pedals, all or none.
  std::atomic<uint32_t> sustainChannels{0};
  std::atomic<bool> learnArmed{false};            // the next controller message sets the CC number
  std::atomic<bool> learnedUnreported{false};     // learn set the CC number; the host has not heard yet
  std::atomic<bool> releasePending{false};        // release the held notes at the end of the next processing call
  std::atomic<bool> liftSostenutoPending{false};  // lift the sostenuto pedals at the end of the next call
  std::atomic<bool> editorMuted{true};            // the core sends the editor no notices
  std::atomic<int> pianoShown{0};                 // the editor's layout, 0 narrow or 1 wide

  // The current preset's number; always 0-127.
  int getProgramIndex() const { return curProgram.load(std::memory_order_relaxed) & (kPresetCount - 1); }
  const PresetRecord& currentPreset() const { return presets[getProgramIndex()]; }
  PresetRecord& currentPreset() { return presets[getProgramIndex()]; }
  bool presetFlag(uint8_t PresetRecord::*flag) const { return relaxedLoad(currentPreset().*flag) != 0; }
  void setFlagInAllPresets(uint8_t PresetRecord::*flag, uint8_t value);
  void notifyEditor(VstInt32 index) {
    if (!editorMuted.load(std::memory_order_relaxed)) editorNotices.mark(index);
  }
  void postEditorUpdate() {
    if (!editorMuted.load(std::memory_order_relaxed)) editorNotices.markAll();
  }

  void handleEvent(VstMidiEvent& event);
  void handleController(const VstMidiEvent& event, int controller, int value);
  // The pedals' messages, on a channel: down or up.
  void sustainPedal(int channel, bool down);
  void sostenutoPedal(int channel, bool down);
  // The channels a pedal message on channel acts on: its own where each
  // channel has its own pedals, else all.
  uint32_t pedalChannels(int channel) const;
  // The sostenuto pedal's controller while the current preset has one, else -1.
  int32_t sostenutoController() const;
  void releaseSostenuto();
  // At the end of a call while a sostenuto pedal is down: lets go of it if
  // the preset no longer has one or the host resumed the plug-in.
  void liftSostenutoIfGone();
  void passThrough(const VstMidiEvent& event);
  void endOfBlock();
  void passAudio(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate);

  PresetRecord presets[kPresetCount];
  NoteTables notes;
  EventRing inputQueue;
  InputOverflow inputOverflow;
  OutputQueue outputQueue;
  // The list handed to the host; it points into outputQueue's slots.
  VstEventsBlock<OutputQueue::kCapacity> outputEvents;
  // The time within the block that the engine has reached in this call: the
  // latest deltaFrames of the events handled so far. Everything the engine
  // sends carries it, so the output is in time order and nothing leaves
  // before its cause; what the end of a call makes comes last.
  int32_t blockTime = 0;
  // The channels whose sostenuto pedal is down; audio thread only.
  uint32_t sostenutoChannels = 0;
  ChunkBuffers chunkBuffers;
  EditorNotices editorNotices;
};
