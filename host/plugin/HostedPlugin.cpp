/*
 * Wraps one plug-in instance. The constructor calls the module's entry while a thread-local
 * pointer names the instance being built, checks the returned record, stores itself in the
 * record's user field, lays out silent audio buffers and opens the plug-in. Host callbacks that
 * the fixed identity answers cannot settle are routed through instanceFor to the instance's
 * answer. That answer serves resize requests, reports rate and block size, and collects the MIDI
 * the plug-in sends during processBlock into a preallocated list. The received, dropped and
 * ignored counters describe only the latest processBlock.
 */
#include "host/plugin/HostedPlugin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "core/VendorQueries.h"
#include "host/plugin/HostError.h"
#include "host/plugin/HostIdentity.h"
#include "host/plugin/PluginModule.h"

namespace {

// The instance whose entry call is running on this thread. The plug-in may
// call back before the entry has returned its record (typically to ask for the
// host's version, with no record at all), so the callback cannot rely on the
// record's user field yet.
thread_local HostedPlugin* constructing = nullptr;

// Generous text buffers: plug-ins are known to write past the documented sizes.
constexpr size_t kTextBufferSize = 256;

// The thread-local instance wins, so callbacks made during the entry call reach the instance under
// construction even with a null record or an unset user field; afterwards the user field, set once
// the record passes its checks, is used.
HostedPlugin* instanceFor(AEffect* effect) {
  if (constructing != nullptr) return constructing;
  if (effect != nullptr) return static_cast<HostedPlugin*>(effect->user);
  return nullptr;
}

// Eight uppercase hex digits after 0x; for example 255 gives 0x000000FF.
std::string hexWord(VstInt32 word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
  return text;
}

// Sets the thread-local pointer for the entry call only, and clears it even when instantiate
// throws, so later callbacks on this thread fall back to the record's user field.
class ConstructingScope {
 public:
  explicit ConstructingScope(HostedPlugin* plugin) { constructing = plugin; }
  ~ConstructingScope() { constructing = nullptr; }
};

}  // namespace

// With the default frameCapacity of 0 the buffers hold exactly blockSize frames; blockSize 512
// with frameCapacity 4096 gives 4096. received_ is sized here so that collect never allocates.
HostedPlugin::HostedPlugin(const PluginModule& module, float sampleRate, int blockSize, int receiveCapacity,
                           int frameCapacity)
    : sampleRate_(sampleRate),
      blockSize_(blockSize),
      frameCapacity_(std::max(blockSize, frameCapacity)),
      received_(static_cast<size_t>(receiveCapacity)) {
  AEffect* effect = nullptr;
  {
    ConstructingScope scope(this);
    effect = module.instantiate(&HostedPlugin::hostCallback);
  }
  // A record that fails these checks is left alone: it cannot even be closed.
  const std::string entry = std::string(module.entryName()) + " of " + module.path();
  // A null record, a wrong magic or a missing function each stop construction before effect_ is
  // set, so the destructor never runs on such a record.
  if (effect == nullptr) throw HostError(kExitFailure, "entry " + entry + " returned no effect");
  if (effect->magic != kEffectMagic) {
    throw HostError(kExitFailure, "entry " + entry + " returned a record with magic " + hexWord(effect->magic) +
                                      ", expected " + hexWord(kEffectMagic) + " ('VstP')");
  }
  // Either processing function is enough, since processBlock picks whichever is present.
  if (effect->dispatcher == nullptr || (effect->processReplacing == nullptr && effect->process == nullptr)) {
    throw HostError(kExitFailure, "entry " + entry + " returned a record without dispatcher or processing function");
  }
  effect_ = effect;
  // From here on, callbacks outside construction find this instance through the user field.
  effect_->user = this;

  // Two channels of each at least, even for a plug-in that declares zero or one; numOutputs 0
  // gives two output channels of frameCapacity_ floats each.
  const int inputChannels = std::max(2, effect_->numInputs);
  const int outputChannels = std::max(2, effect_->numOutputs);
  inputSamples_.assign(static_cast<size_t>(inputChannels) * frameCapacity_, 0.0f);
  outputSamples_.assign(static_cast<size_t>(outputChannels) * frameCapacity_, 0.0f);
  // Each channel points into one contiguous vector at c * frameCapacity_; nothing here resizes the
  // vectors after this, so the pointers stay valid.
  for (int c = 0; c < inputChannels; ++c) inputs_.push_back(inputSamples_.data() + c * frameCapacity_);
  for (int c = 0; c < outputChannels; ++c) outputs_.push_back(outputSamples_.data() + c * frameCapacity_);

  // Open, then rate and block size, then resume, so the plug-in knows its format before it first
  // processes.
  dispatch(effOpen);
  dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate_);
  dispatch(effSetBlockSize, 0, blockSize_);
  dispatch(effMainsChanged, 0, 1);
}

HostedPlugin::~HostedPlugin() {
  if (effect_ == nullptr) return;
  // The editor goes first, while the plug-in is still resumed and open.
  if (editorOpen_) closeEditor();
  dispatch(effMainsChanged, 0, 0);
  // The plug-in deletes itself here; its record must not be touched after.
  dispatch(effClose);
}

VstIntPtr HostedPlugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string HostedPlugin::dispatchText(VstInt32 opcode, VstInt32 index) const {
  // Zero-filled and far larger than the documented sizes; the last byte is forced to zero
  // afterwards, so text written without a terminator still ends inside the buffer.
  char text[kTextBufferSize] = {};
  dispatch(opcode, index, 0, text);
  text[kTextBufferSize - 1] = '\0';
  return text;
}

std::string HostedPlugin::parameterName(int index) const { return dispatchText(effGetParamName, index); }
std::string HostedPlugin::parameterDisplay(int index) const { return dispatchText(effGetParamDisplay, index); }
std::string HostedPlugin::parameterLabel(int index) const { return dispatchText(effGetParamLabel, index); }

std::string HostedPlugin::productName() const {
  const std::string product = dispatchText(effGetProductString, 0);
  // An empty product string falls back to the effect name.
  return product.empty() ? dispatchText(effGetEffectName, 0) : product;
}

int HostedPlugin::vendorVersion() const { return static_cast<int>(dispatch(effGetVendorVersion)); }

float HostedPlugin::parameter(int index) const { return effect_->getParameter(effect_, index); }

void HostedPlugin::setParameter(int index, float value) { effect_->setParameter(effect_, index, value); }

int HostedPlugin::program() const { return static_cast<int>(dispatch(effGetProgram)); }

void HostedPlugin::setProgram(int index) { dispatch(effSetProgram, 0, index); }

std::string HostedPlugin::programName() const { return dispatchText(effGetProgramName, 0); }

std::vector<char> HostedPlugin::chunk(ChunkKind kind) const {
  if (!keepsChunks()) throw HostError(kExitFailure, "the plug-in does not keep its state in chunks");
  void* data = nullptr;
  // The size comes back as the return value and the address through data; the bytes are copied
  // into a vector the caller owns.
  const VstIntPtr size = dispatch(effGetChunk, static_cast<VstInt32>(kind), 0, &data);
  // A zero or negative size, or no address, counts as no chunk.
  if (size <= 0 || data == nullptr) throw HostError(kExitFailure, "the plug-in handed over no chunk");
  const char* bytes = static_cast<const char*>(data);
  return std::vector<char>(bytes, bytes + size);
}

bool HostedPlugin::setChunk(ChunkKind kind, const std::vector<char>& bytes) {
  if (!keepsChunks()) throw HostError(kExitFailure, "the plug-in does not keep its state in chunks");
  // The plug-in only reads the bytes, but the interface passes them as void*.
  void* data = const_cast<char*>(bytes.data());
  // A nonzero reply means the plug-in took the bytes.
  return dispatch(effSetChunk, static_cast<VstInt32>(kind), static_cast<VstIntPtr>(bytes.size()), data) != 0;
}

void HostedPlugin::processBlock(const VstEvents* events, int frames) {
  // Zero frames pass the check and run the plug-in over an empty block.
  if (frames < 0 || frames > blockSize_) throw std::out_of_range("processBlock: frames outside the block size");
  // Reset before effProcessEvents, because the plug-in may send events back during that call or
  // during processing, and collect appends after receivedCount_.
  receivedCount_ = 0;
  droppedCount_ = 0;
  ignoredCount_ = 0;
  // A null or empty list is not dispatched at all.
  if (events != nullptr && events->numEvents > 0) {
    dispatch(effProcessEvents, 0, 0, const_cast<VstEvents*>(events));
  }
  // Only the frames being processed are cleared; the inputs are never written and stay zero from
  // construction.
  for (float* channel : outputs_) std::fill(channel, channel + frames, 0.0f);
  // The output buffers are silent, so both calls leave the same audio.
  const bool replacing = effect_->processReplacing != nullptr &&
                         ((effect_->flags & effFlagsCanReplacing) != 0 || effect_->process == nullptr);
  (replacing ? effect_->processReplacing : effect_->process)(effect_, inputs_.data(), outputs_.data(), frames);
}

std::optional<EditorSize> HostedPlugin::editorSize() const {
  ERect* rect = nullptr;
  dispatch(effEditGetRect, 0, 0, &rect);
  // A plug-in that leaves rect null gives no size.
  if (rect == nullptr) return std::nullopt;
  // A rectangle with left 0, right 800, top 0, bottom 600 gives 800 by 600.
  const EditorSize size{rect->right - rect->left, rect->bottom - rect->top};
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

bool HostedPlugin::openEditor(void* window) {
  // editorOpen_ follows the plug-in's verdict, so the destructor closes only an editor that
  // opened.
  editorOpen_ = dispatch(effEditOpen, 0, 0, window) != 0;
  return editorOpen_;
}

void HostedPlugin::idleEditor() { dispatch(effEditIdle); }

void HostedPlugin::closeEditor() {
  dispatch(effEditClose);
  editorOpen_ = false;
}

void HostedPlugin::setEditorResizer(EditorResizer resizer) {
  editorResizer_ = std::move(resizer);
  // The calling thread becomes the only one whose resize requests reach the resizer.
  editorThread_ = std::this_thread::get_id();
}

VstIntPtr HostedPlugin::resizeEditor(int width, int height) {
  // Requests on any other thread, or before a resizer is set, get 0 without calling it.
  if (!editorResizer_ || std::this_thread::get_id() != editorThread_) return 0;
  // A width or height of zero or less is refused before the resizer sees it.
  if (width <= 0 || height <= 0) return 0;
  return editorResizer_(EditorSize{width, height}) ? 1 : 0;
}

void HostedPlugin::restart() {
  dispatch(effMainsChanged, 0, 0);
  dispatch(effMainsChanged, 0, 1);
}

int64_t HostedPlugin::pluginDroppedEvents() const {
  // The vendor query goes in as the index; the dispatcher's return value is the count.
  return static_cast<int64_t>(dispatch(effVendorSpecific, kQueryDroppedEvents));
}

void HostedPlugin::changeFormat(float sampleRate, int blockSize) {
  // Checked against frameCapacity_, not the current block size, because the buffers were sized for
  // the largest block; with capacity 4096, 1024 passes and 8192 throws before the plug-in is
  // suspended.
  if (blockSize < 1 || blockSize > frameCapacity_)
    throw std::out_of_range("changeFormat: block size beyond the buffers");
  dispatch(effMainsChanged, 0, 0);
  sampleRate_ = sampleRate;
  blockSize_ = blockSize;
  dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate_);
  dispatch(effSetBlockSize, 0, blockSize_);
  dispatch(effMainsChanged, 0, 1);
}

void HostedPlugin::collect(const VstEvents* events) {
  if (events == nullptr) return;
  for (VstInt32 i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = events->events[i];
    // Null entries are skipped without being counted.
    if (event == nullptr) continue;
    if (event->type != kVstMidiType) {
      ++ignoredCount_;
      continue;
    }
    // Once the preallocated list is full, further MIDI events only raise droppedCount_, so the
    // list never grows.
    if (receivedCount_ == static_cast<int>(received_.size())) {
      ++droppedCount_;
      continue;
    }
    // Copies the fixed MIDI event size from an event whose type says MIDI.
    std::memcpy(&received_[receivedCount_++], event, sizeof(VstMidiEvent));
  }
}

// The answers that need an instance; any other opcode gets 0.
VstIntPtr HostedPlugin::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr) {
  switch (opcode) {
    case audioMasterSizeWindow:
      // The width comes in index and the height in value.
      return resizeEditor(index, static_cast<int>(value));
    case audioMasterProcessEvents:
      collect(static_cast<const VstEvents*>(ptr));
      return 1;
    case audioMasterGetSampleRate:
      // Truncated to an integer; 44100.5 reports 44100.
      return static_cast<VstIntPtr>(sampleRate_);
    case audioMasterGetBlockSize:
      return blockSize_;
    default:
      return 0;
  }
}

VstIntPtr VSTCALLBACK HostedPlugin::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                 void* ptr, float /*opt*/) {
  // Opcodes that need no instance come first, so they work during the entry call before any record
  // exists.
  switch (opcode) {
    case audioMasterVersion:
      return HostIdentity::kVstVersion;
    case audioMasterWantMidi:
      return 1;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
      // The fixed text is copied into the plug-in's buffer, and success is reported with 1.
      if (ptr == nullptr) return 0;
      // Both texts are far shorter than the documented 64 characters.
      std::strcpy(static_cast<char*>(ptr),
                  opcode == audioMasterGetVendorString ? HostIdentity::kVendor : HostIdentity::kProduct);
      return 1;
    case audioMasterGetVendorVersion:
      return HostIdentity::kVendorVersion;
    case audioMasterCanDo: {
      if (ptr == nullptr) return 0;
      // The asked text must match a listed capability exactly, case included.
      const std::string_view asked = static_cast<const char*>(ptr);
      const auto& known = HostIdentity::kCapabilities;
      return std::find(known.begin(), known.end(), asked) != known.end() ? 1 : 0;
    }
    default:
      break;
  }
  // Everything else needs an instance; with none known the answer is 0.
  HostedPlugin* self = instanceFor(effect);
  return self != nullptr ? self->answer(opcode, index, value, ptr) : 0;
}
