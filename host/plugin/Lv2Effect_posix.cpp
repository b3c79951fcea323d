/*
 * Puts one LV2 instance behind an AEffect record. The constructor asks the host for the sample
 * rate and block size, maps URIDs, builds a null-terminated feature list, instantiates the
 * plug-in, connects every port to its own buffers, and fills the record. The host's calls come in
 * through static functions that recover the object from effect->object. setParameter writes a
 * nudged value into controls_ and marks it in set_; run clears those marks after each run, and
 * runBetweenCalls makes runs of no frames that hold triggers back. Dropped events add up in lost_,
 * which a vendor query reports.
 */
#include "host/plugin/Lv2Effect_posix.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "core/VendorQueries.h"
#include "host/plugin/HostError.h"

namespace {

// Used when the host gives no positive rate; the negated comparison also catches NaN.
constexpr float kFallbackSampleRate = 44100.0f;
constexpr VstIntPtr kVstVersion = 2400;

// A number the host calls back with before it has the record.
VstIntPtr ask(audioMasterCallback host, VstInt32 opcode) { return host ? host(nullptr, opcode, 0, 0, nullptr, 0) : 0; }

// A value of the same meaning as wanted whose bits differ from previous:
// zero of the other sign, or the neighbouring float towards the inside of
// the port's range. Integer and toggled ports round both alike.
float distinctFrom(float wanted, float previous, const Lv2ControlPort& port) {
  // Compares bits rather than values, so 0.0 and -0.0 count as different. For example, with wanted
  // and previous both 0.5 and a maximum of 1, the result is the next float above 0.5. A wanted
  // value at the maximum moves down instead.
  if (std::bit_cast<uint32_t>(wanted) != std::bit_cast<uint32_t>(previous)) return wanted;
  if (wanted == 0.0f) return std::signbit(wanted) ? 0.0f : -0.0f;
  return std::nextafter(wanted, wanted < port.maximum ? INFINITY : -INFINITY);
}

// A name for a plug-in that is nobody's twin, from its URI.
VstInt32 hashOf(const std::string& text) {
  // Each byte is XORed into the hash and then multiplied, so the same URI always gives the same
  // ID.
  uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<VstInt32>(hash);
}

void copyText(const std::string& text, char* out, size_t room) {
  // room must be at least 1; longer text is cut, and the output always ends with a NUL.
  const size_t length = std::min(text.size(), room - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace

// Only these five URIs pass, and checkFeatures refuses a plug-in that requires any other.
bool Lv2Effect::offers(const char* featureUri) {
  for (const char* offered :
       {LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options, LV2_CORE__hardRTCapable, LV2_CORE__isLive}) {
    if (std::strcmp(featureUri, offered) == 0) return true;
  }
  return false;
}

// types_ is declared after urids_, so the map is built before these lookups run.
Lv2Effect::Types::Types(Lv2Urids& urids)
    : sequence(urids.map(LV2_ATOM__Sequence)),
      chunk(urids.map(LV2_ATOM__Chunk)),
      midiEvent(urids.map(LV2_MIDI__MidiEvent)),
      integer(urids.map(LV2_ATOM__Int)),
      maxBlockLength(urids.map(LV2_BUF_SIZE__maxBlockLength)) {}

// Member order matters: the sequences use types_, and sent_ takes output_'s capacity, so each is
// declared after what it reads.
Lv2Effect::Lv2Effect(const Lv2Description& description, const LilvPlugin* plugin, std::mutex& lilvLock,
                     audioMasterCallback host)
    : host_(host),
      description_(description),
      lilvLock_(lilvLock),
      sampleRate_(static_cast<float>(ask(host, audioMasterGetSampleRate))),
      maxBlock_(static_cast<int32_t>(ask(host, audioMasterGetBlockSize))),
      types_(urids_),
      controls_(description.initialControls),
      lastRun_(description.parameters.size()),
      setValue_(description.parameters.size()),
      set_(description.parameters.size(), 0),
      held_(description.parameters.size(), 0),
      input_(kInputCapacity, types_.sequence, types_.midiEvent),
      idle_(0, types_.sequence, types_.midiEvent),
      output_(description.outputBytes, types_.chunk, types_.sequence, types_.midiEvent),
      sent_(output_.capacity()) {
  if (!(sampleRate_ > 0.0f)) sampleRate_ = kFallbackSampleRate;
  // The state keys are the plug-in URI plus the twin's suffixes. Without a twin both stay 0, and
  // fillRecord then offers no programs.
  if (description.twin) {
    bankKey_ = urids_.map((description.uri + description.twin->bankKey).c_str());
    programKey_ = urids_.map((description.uri + description.twin->programKey).c_str());
  }
  mapFeature_ = {LV2_URID__map, urids_.mapFeature()};
  unmapFeature_ = {LV2_URID__unmap, urids_.unmapFeature()};
  // features_ holds at most three features plus the null entry that ends the list.
  int features = 0;
  features_[features++] = &mapFeature_;
  features_[features++] = &unmapFeature_;
  // Given only when the host reported a positive block size; options_[1] stays zeroed and ends the
  // options list.
  if (maxBlock_ > 0) {
    options_[0] = {LV2_OPTIONS_INSTANCE, 0, types_.maxBlockLength, sizeof(int32_t), types_.integer, &maxBlock_};
    optionsFeature_ = {LV2_OPTIONS__options, options_};
    features_[features++] = &optionsFeature_;
  }
  features_[features] = nullptr;

  instance_ = lilv_plugin_instantiate(plugin, sampleRate_, features_);
  if (!instance_) {
    throw HostError(kExitFailure,
                    "the LV2 plug-in " + description.uri + " in " + description.bundle + " did not instantiate");
  }
  // state_ may still be null if the instance returns no interface; saveState and restoreState then
  // fail.
  if (description.hasState) {
    state_ = static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
  }
  // Seeded from the initial values, so a first set equal to the default is still nudged and acts.
  for (size_t i = 0; i < description.parameters.size(); ++i) lastRun_[i] = controls_[description.parameters[i].index];
  connectPorts();
  fillRecord();
}

Lv2Effect::~Lv2Effect() {
  if (active_) lilv_instance_deactivate(instance_);
  const std::lock_guard<std::mutex> hold(lilvLock_);
  lilv_instance_free(instance_);
}

// The instance keeps these pointers, so controls_ and the sequence buffers must not move after
// this; controls_ is sized once, in the constructor.
void Lv2Effect::connectPorts() {
  for (uint32_t port = 0; port < description_.portCount; ++port) {
    void* data = nullptr;
    if (description_.isControl[port]) data = &controls_[port];
    if (port == description_.midiIn) data = input_.buffer();
    if (port == description_.midiOut) data = output_.buffer();
    lilv_instance_connect_port(instance_, port, data);
  }
}

void Lv2Effect::fillRecord() {
  effect_.magic = kEffectMagic;
  effect_.dispatcher = &Lv2Effect::dispatchThrough;
  effect_.process = &Lv2Effect::processThrough;
  effect_.processReplacing = &Lv2Effect::processThrough;
  effect_.setParameter = &Lv2Effect::setParameterThrough;
  effect_.getParameter = &Lv2Effect::getParameterThrough;
  // Programs need a counted program port, a state interface and a bank key.
  const bool programs = description_.programCount > 0 && state_ && bankKey_ != 0;
  effect_.numPrograms = programs ? description_.programCount : 0;
  effect_.numParams = static_cast<VstInt32>(description_.parameters.size());
  effect_.flags = effFlagsCanReplacing | (programs ? effFlagsProgramChunks : 0);
  effect_.ioRatio = 1.0f;
  effect_.object = this;
  // A twin keeps its own ID; any other plug-in gets one hashed from its URI.
  effect_.uniqueID = description_.twin ? description_.twin->uniqueId : hashOf(description_.uri);
  effect_.version = vendorVersion();
}

VstInt32 Lv2Effect::vendorVersion() const {
  if (description_.twin) return description_.twin->vendorVersion;
  // For example, minor 2 and micro 5 give 205.
  return description_.minorVersion * 100 + description_.microVersion;
}

VstIntPtr VSTCALLBACK Lv2Effect::dispatchThrough(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                 void* ptr, float opt) {
  try {
    return of(effect)->dispatch(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;  // a VST plug-in's dispatcher throws nothing at its host
  }
}

// Serves both process and processReplacing; the audio buffers are ignored, since only MIDI flows.
void VSTCALLBACK Lv2Effect::processThrough(AEffect* effect, float** /*inputs*/, float** /*outputs*/, VstInt32 frames) {
  of(effect)->process(frames);
}

void VSTCALLBACK Lv2Effect::setParameterThrough(AEffect* effect, VstInt32 index, float value) {
  of(effect)->setParameter(index, value);
}

float VSTCALLBACK Lv2Effect::getParameterThrough(AEffect* effect, VstInt32 index) {
  return of(effect)->parameter(index);
}

VstIntPtr Lv2Effect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case effClose:
      // Nothing may touch members after this; the return uses no state.
      delete this;  // as a VST plug-in deletes itself: the record is gone
      return 1;
    case effSetProgram:
      setProgram(value);
      return 0;
    case effGetProgram:
      return program();
    case effGetProgramName:
      return ptr && programName(program(), static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
      return ptr && programName(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
      return ptr && parameterText(opcode, index, static_cast<char*>(ptr)) ? 1 : 0;
    case effCanBeAutomated:
      return index >= 0 && index < effect_.numParams ? 1 : 0;
    case effSetSampleRate:
      // Stored only; the instance keeps the rate it was made with.
      sampleRate_ = opt;
      return 0;
    case effSetBlockSize:
      return 0;
    case effMainsChanged:
      setActive(value != 0);
      return 0;
    case effGetChunk:
      return ptr ? chunk(index != 0, static_cast<void**>(ptr)) : 0;
    case effSetChunk:
      return setChunk(index != 0, ptr, value) ? 1 : 0;
    case effProcessEvents:
      // Whatever append returns is added to the lost count.
      if (ptr) lost_ += input_.append(*static_cast<const VstEvents*>(ptr));
      return 1;
    case effVendorSpecific:
      if (index != kQueryDroppedEvents) return 0;
      // Clamped so that the count fits the 32-bit answer.
      return static_cast<VstIntPtr>(std::min<int64_t>(lost_, INT32_MAX));
    case effGetPlugCategory:
      return kPlugCategEffect;
    case effGetVstVersion:
      return kVstVersion;
    default:
      return identify(opcode, index, ptr);
  }
}

VstIntPtr Lv2Effect::identify(VstInt32 opcode, VstInt32 /*index*/, void* ptr) const {
  switch (opcode) {
    case effGetEffectName:
      if (!ptr) return 0;
      copyText(description_.name, static_cast<char*>(ptr), kVstMaxEffectNameLen + 1);
      return 1;
    case effGetProductString:
      if (!ptr) return 0;
      copyText(description_.name, static_cast<char*>(ptr), kVstMaxProductStrLen + 1);
      return 1;
    case effGetVendorString:
      if (!ptr) return 0;
      copyText(description_.author, static_cast<char*>(ptr), kVstMaxVendorStrLen + 1);
      return 1;
    case effGetVendorVersion:
      return vendorVersion();
    case effCanDo: {
      if (!ptr) return 0;
      const std::string asked = static_cast<const char*>(ptr);
      const bool sends = description_.midiOut != Lv2Description::kNoPort;
      // Receiving MIDI is always claimed, while sending is claimed only with a MIDI output; every
      // other question answers -1.
      if (asked == "receiveVstEvents" || asked == "receiveVstMidiEvent") return 1;
      if (asked == "sendVstEvents" || asked == "sendVstMidiEvent") return sends ? 1 : -1;
      return -1;
    }
    default:
      return 0;
  }
}

// A label request leaves the text empty but still returns true.
bool Lv2Effect::parameterText(VstInt32 opcode, VstInt32 index, char* text) const {
  text[0] = '\0';
  if (index < 0 || index >= effect_.numParams) return false;
  const Lv2ControlPort& port = description_.parameters[static_cast<size_t>(index)];
  // Names as long as a VST product string: the documented eight characters
  // would cut most of them.
  if (opcode == effGetParamName) copyText(port.name, text, kVstMaxProductStrLen + 1);
  if (opcode == effGetParamDisplay) copyText(port.display(portValueOf(index)), text, kVstMaxProductStrLen + 1);
  return true;
}

void Lv2Effect::setParameter(VstInt32 index, float value) {
  if (index < 0 || index >= effect_.numParams) return;
  const auto at = static_cast<size_t>(index);
  const Lv2ControlPort& port = description_.parameters[at];
  const float wanted = port.portValue(value);
  // The port gets the nudged value at once, while setValue_ keeps the exact one for reading back.
  controls_[port.index] = distinctFrom(wanted, lastRun_[at], port);
  setValue_[at] = wanted;
  set_[at] = 1;
  anySet_ = true;
}

float Lv2Effect::portValueOf(VstInt32 index) const {
  const auto at = static_cast<size_t>(index);
  // A set value reads back until the next run. After that, the twin's report output is used when
  // one is linked; otherwise the port itself is read.
  if (set_[at]) return setValue_[at];
  const Lv2ControlPort& port = description_.parameters[at];
  return controls_[port.reportPort >= 0 ? static_cast<uint32_t>(port.reportPort) : port.index];
}

float Lv2Effect::parameter(VstInt32 index) const {
  // An out-of-range index reads as -1.
  if (index < 0 || index >= effect_.numParams) return -1.0f;
  return description_.parameters[static_cast<size_t>(index)].normalised(portValueOf(index));
}

void Lv2Effect::setActive(bool active) {
  if (active == active_) return;
  if (active) {
    lilv_instance_activate(instance_);
  } else {
    lilv_instance_deactivate(instance_);
  }
  active_ = active;
}

void Lv2Effect::process(VstInt32 frames) {
  if (!active_) return;  // an LV2 instance runs only between activate and deactivate
  // Negative frame counts run as 0.
  run(static_cast<uint32_t>(std::max(frames, 0)), input_);
  // sent_ also holds whatever runs of no frames produced since the last call, so the host gets it
  // now, at the start of this call.
  if (sent_.size() > 0) host_(&effect_, audioMasterProcessEvents, 0, 0, sent_.events(), 0.0f);
  sent_.clear();
}

void Lv2Effect::run(uint32_t frames, Lv2InputSequence& input) {
  // The instance reads the sequence connected: the events delivered for the
  // next processing call, or none for a run between calls.
  if (&input != &input_) lilv_instance_connect_port(instance_, description_.midiIn, input.buffer());
  // The output sequence is readied before every run so it can take what the instance writes.
  output_.prepare();
  lilv_instance_run(instance_, frames);
  // Cleared after the run, so each event is delivered once.
  input.clear();
  if (&input != &input_) lilv_instance_connect_port(instance_, description_.midiIn, input_.buffer());
  if (description_.midiOut != Lv2Description::kNoPort) lost_ += output_.collect(sent_);
  // lastRun_ records what the instance saw. Triggers go back to their default for the next run,
  // and every mark is cleared.
  for (size_t i = 0; i < description_.parameters.size(); ++i) {
    const Lv2ControlPort& port = description_.parameters[i];
    lastRun_[i] = controls_[port.index];
    // A trigger is the host's to reset after the run that saw it.
    if (port.trigger) controls_[port.index] = port.defaultValue;
    set_[i] = 0;
  }
  anySet_ = false;
}

void Lv2Effect::settle() {
  bool untriggered = false;
  // Only non-trigger sets need a run here; triggers alone would be held back by runBetweenCalls
  // anyway.
  for (size_t i = 0; i < set_.size(); ++i) untriggered |= set_[i] && !description_.parameters[i].trigger;
  if (untriggered) runBetweenCalls();
}

void Lv2Effect::refresh() { runBetweenCalls(); }

void Lv2Effect::runBetweenCalls() {
  // While inactive nothing runs, and the sets stay pending for the next processing call.
  if (!active_) return;
  for (size_t i = 0; i < set_.size(); ++i) {
    const Lv2ControlPort& port = description_.parameters[i];
    held_[i] = set_[i] && port.trigger;
    // The value the instance saw last: no change, so it does not act.
    if (held_[i]) controls_[port.index] = lastRun_[i];
  }
  run(0, idle_);
  for (size_t i = 0; i < held_.size(); ++i) {
    if (!held_[i]) continue;
    const Lv2ControlPort& port = description_.parameters[i];
    // After the run the trigger is put back, nudged, and marked again, so it acts in the next
    // processing call.
    controls_[port.index] = distinctFrom(setValue_[i], lastRun_[i], port);
    set_[i] = 1;
    anySet_ = true;
  }
}

// Putting back the value the instance last saw means it detects no change, so the trigger never
// acts.
void Lv2Effect::dropTriggers() {
  for (size_t i = 0; i < set_.size(); ++i) {
    const Lv2ControlPort& port = description_.parameters[i];
    if (!set_[i] || !port.trigger) continue;
    controls_[port.index] = lastRun_[i];
    set_[i] = 0;
  }
}
