// The parameters of the plug-in core: where each lives and how it converts.
#include <cstring>

#include "core/Parameters.h"
#include "core/Relaxed.h"
#include "core/VSTPlugin.h"

namespace {

// Parameter display texts are kept within the interface's documented 8
// characters, whatever number a loaded chunk brings.
void writeInteger(int32_t value, char* text) {
  char digits[12];
  int length = 0;
  int64_t rest = value;
  const bool negative = rest < 0;
  if (negative) rest = -rest;
  do {
    digits[length++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  int out = 0;
  if (negative) text[out++] = '-';
  while (length > 0 && out < kVstMaxParamStrLen) text[out++] = digits[--length];
  text[out] = 0;
}

void writeText(const char* value, char* text) { std::memcpy(text, value, std::strlen(value) + 1); }

}  // namespace

void VSTPlugin::setFlagInAllPresets(uint8_t PresetRecord::*flag, uint8_t value) {
  for (PresetRecord& preset : presets) relaxedStore(preset.*flag, value);
}

void VSTPlugin::setParameter(VstInt32 index, float value) {
  PresetRecord& preset = currentPreset();
  const uint8_t on = isOn(value) ? 1 : 0;
  switch (index) {
    case kCcNumber:
      relaxedStore(preset.ccNumber, ccNumberOf(value));
      break;
    case kSustain:
      // Switching sustain off from outside (host automation, the editor)
      // releases what it holds at the end of the next processing call, as
      // the pedal does; the engine's own switching off releases at once and
      // clears the request.
      if (on == 0 && sustainOn.load(std::memory_order_relaxed)) releasePending.store(true, std::memory_order_relaxed);
      sustainOn.store(on != 0, std::memory_order_relaxed);
      break;
    case kDisable:
      relaxedStore(preset.disable, on);
      break;
    case kInvertPedal:
      relaxedStore(preset.invertPedal, on);
      break;
    case kMidiPanic:
      relaxedStore(preset.midiPanic, on);
      break;
    case kStealNotes:
      relaxedStore(preset.stealNotes, on);
      break;
    case kMidiThrough:
      // Written everywhere only when the current preset differs, so presets
      // that a loaded chunk left disagreeing stay as they are otherwise.
      if ((relaxedLoad(preset.midiThrough) != 0) != (on != 0)) setFlagInAllPresets(&PresetRecord::midiThrough, on);
      break;
    case kPresets:
      setFlagInAllPresets(&PresetRecord::presets, on);
      break;
    case kSustainOffOnPresetChange:
      setFlagInAllPresets(&PresetRecord::sustainOffOnPresetChange, on);
      break;
    case kPianoDisplay:
      setFlagInAllPresets(&PresetRecord::pianoDisplay, on);
      break;
    case kVoiceBuffer:
      relaxedStore(preset.voiceBuffer, voiceBufferOf(value));
      break;
    case kRestrike:
      relaxedStore(preset.restrike, on);
      break;
    default:
      return;
  }
  notifyEditor(index);
}

float VSTPlugin::getParameter(VstInt32 index) {
  const PresetRecord& preset = currentPreset();
  auto flag = [](uint8_t value) { return value != 0 ? 1.0f : 0.0f; };
  switch (index) {
    case kCcNumber:
      return static_cast<float>(relaxedLoad(preset.ccNumber)) * kCcNumberStep;
    case kSustain:
      return sustainOn.load(std::memory_order_relaxed) ? 1.0f : 0.0f;
    case kDisable:
      return flag(relaxedLoad(preset.disable));
    case kInvertPedal:
      return flag(relaxedLoad(preset.invertPedal));
    case kMidiPanic:
      return flag(relaxedLoad(preset.midiPanic));
    case kStealNotes:
      return flag(relaxedLoad(preset.stealNotes));
    case kMidiThrough:
      return flag(relaxedLoad(preset.midiThrough));
    case kPresets:
      return flag(relaxedLoad(preset.presets));
    case kSustainOffOnPresetChange:
      return flag(relaxedLoad(preset.sustainOffOnPresetChange));
    case kPianoDisplay:
      return flag(relaxedLoad(preset.pianoDisplay));
    case kVoiceBuffer:
      return static_cast<float>(relaxedLoad(preset.voiceBuffer)) * kVoiceBufferStep;
    case kRestrike:
      return flag(relaxedLoad(preset.restrike));
    default:
      return -1.0f;
  }
}

void VSTPlugin::getParameterDisplay(VstInt32 index, char* text) {
  const PresetRecord& preset = currentPreset();
  auto onOff = [&](bool on) { writeText(on ? "On" : "Off", text); };
  switch (index) {
    case kCcNumber:
      return writeInteger(relaxedLoad(preset.ccNumber), text);
    case kVoiceBuffer:
      return writeInteger(relaxedLoad(preset.voiceBuffer), text);
    case kSustain:
      return onOff(sustainOn.load(std::memory_order_relaxed));
    case kDisable:
    case kPianoDisplay:
      return writeText(
          presetFlag(index == kDisable ? &PresetRecord::disable : &PresetRecord::pianoDisplay) ? "Disabled" : "Enabled",
          text);
    case kInvertPedal:
      return writeText(presetFlag(&PresetRecord::invertPedal) ? "Inverted" : "Normal", text);
    case kMidiPanic:
      return onOff(presetFlag(&PresetRecord::midiPanic));
    case kStealNotes:
      return onOff(presetFlag(&PresetRecord::stealNotes));
    case kMidiThrough:
      return onOff(presetFlag(&PresetRecord::midiThrough));
    case kPresets:
      return onOff(presetFlag(&PresetRecord::presets));
    case kSustainOffOnPresetChange:
      return onOff(presetFlag(&PresetRecord::sustainOffOnPresetChange));
    case kRestrike:
      return onOff(presetFlag(&PresetRecord::restrike));
    default:
      text[0] = 0;
  }
}

void VSTPlugin::getParameterName(VstInt32 index, char* text) { writeText(parameterName(index), text); }
