// One plug-in instance as the host sees it: the effect record that the
// module's entry returned, opened, set up and resumed, with the dispatcher
// calls the host needs wrapped, its audio buffers, and the events the
// plug-in sends back through the host callback.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "host/plugin/EditorSize.h"
#include "vst/VstAbi.h"

class PluginModule;

enum class ChunkKind : VstInt32 {
  bank = 0,     // every program
  program = 1,  // the current program only
};

class HostedPlugin {
 public:
  // Room for the events that the plug-in may send in one processing call;
  // more than this are counted as dropped.
  static constexpr int kDefaultReceiveCapacity = 16384;

  // Calls the module's entry with the host callback, checks the effect record,
  // then opens the plug-in, sets sample rate and block size, and resumes it.
  // The audio buffers hold frameCapacity frames (at least blockSize), the
  // largest block size changeFormat() may set later.
  // Throws HostError when the entry returns nothing or a foreign record.
  HostedPlugin(const PluginModule& module, float sampleRate, int blockSize,
               int receiveCapacity = kDefaultReceiveCapacity, int frameCapacity = 0);
  // Closes the editor if it is open, suspends and closes the plug-in; the
  // record is gone afterwards.
  ~HostedPlugin();

  HostedPlugin(const HostedPlugin&) = delete;
  HostedPlugin& operator=(const HostedPlugin&) = delete;

  AEffect* effect() const { return effect_; }
  float sampleRate() const { return sampleRate_; }
  int blockSize() const { return blockSize_; }
  int frameCapacity() const { return frameCapacity_; }

  // Who the plug-in says it is: its product string (else its effect name),
  // and its vendor version, 0 when it gives none.
  std::string productName() const;
  int vendorVersion() const;

  // Parameters.
  int numParams() const { return effect_->numParams; }
  std::string parameterName(int index) const;
  std::string parameterDisplay(int index) const;
  std::string parameterLabel(int index) const;
  float parameter(int index) const;
  void setParameter(int index, float value);

  // Programs.
  int numPrograms() const { return effect_->numPrograms; }
  int program() const;
  void setProgram(int index);
  std::string programName() const;

  // Chunks. chunk() copies the plug-in's bytes; throws HostError when the
  // plug-in keeps no chunks or hands none over. setChunk() returns the
  // plug-in's verdict: false when it refused the bytes.
  bool keepsChunks() const { return (effect_->flags & effFlagsProgramChunks) != 0; }
  std::vector<char> chunk(ChunkKind kind) const;
  bool setChunk(ChunkKind kind, const std::vector<char>& bytes);

  // One processing block: hands the events (may be null or empty) to
  // effProcessEvents, then runs processReplacing (or the accumulating process
  // when that is all the plug-in offers) over silent audio. frames is at most
  // the block size. Allocates nothing.
  void processBlock(const VstEvents* events, int frames);

  // The editor. Every call but hasEditor() belongs to one thread, the one
  // that runs the window system. editorSize() is the plug-in's rectangle
  // now, or nothing when it gives none or an empty one. openEditor() hands
  // over the native window to open in and returns the plug-in's verdict;
  // idleEditor() lets the editor handle its events and redraw.
  bool hasEditor() const { return (effect_->flags & effFlagsHasEditor) != 0; }
  std::optional<EditorSize> editorSize() const;
  bool openEditor(void* window);
  void idleEditor();
  void closeEditor();

  // What the host does when the plug-in asks for another size of its
  // editor's window (audioMasterSizeWindow): true when the window now has
  // it. The thread that sets it is the only one whose requests are passed
  // on; requests from any other thread, or while none is set, get 0.
  using EditorResizer = std::function<bool(EditorSize size)>;
  void setEditorResizer(EditorResizer resizer);

  // Suspends and resumes the plug-in, as a host does when its transport
  // stops and starts again.
  void restart();
  // What a host does when its audio device changes format: suspends the
  // plug-in, gives it the new sample rate and block size, and resumes it.
  // blockSize must lie in 1..frameCapacity(). Allocates nothing.
  void changeFormat(float sampleRate, int blockSize);

  // The MIDI events that the plug-in sent during the last processBlock.
  std::span<const VstMidiEvent> receivedEvents() const {
    return {received_.data(), static_cast<size_t>(receivedCount_)};
  }
  // During the last processBlock: MIDI events lost for want of room, and
  // events of other types, which the host does not keep.
  int droppedEvents() const { return droppedCount_; }
  int ignoredEvents() const { return ignoredCount_; }
  // MIDI events the plug-in itself reports lost since it was created, through
  // its own vendor-specific query; 0 from plug-ins that do not answer it.
  int64_t pluginDroppedEvents() const;

  // The host callback handed to the entry.
  static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);

 private:
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) const;
  std::string dispatchText(VstInt32 opcode, VstInt32 index) const;
  VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr);
  VstIntPtr resizeEditor(int width, int height);
  void collect(const VstEvents* events);

  AEffect* effect_ = nullptr;
  float sampleRate_;
  int blockSize_;
  int frameCapacity_;

  // Silent audio: numInputs input channels, numOutputs output channels, at
  // least two of each, blockSize frames each.
  std::vector<float> inputSamples_;
  std::vector<float> outputSamples_;
  std::vector<float*> inputs_;
  std::vector<float*> outputs_;

  bool editorOpen_ = false;
  EditorResizer editorResizer_;
  std::thread::id editorThread_;

  std::vector<VstMidiEvent> received_;
  int receivedCount_ = 0;
  int droppedCount_ = 0;
  int ignoredCount_ = 0;
};
