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
  const ParameterInfo* info = parameterInfo(index);
  if (!info) return;
  const uint8_t on = isOn(value) ? 1 : 0;
  PresetRecord& preset = currentPreset();
  switch (info->store) {
    case ParameterStore::engine:
      // Switching sustain off from outside (host automation, the editor)
      // releases what it holds at the end of the next processing call, as
      // the pedal does; the engine's own switching off releases at once and
      // clears the request.
      // Either way it acts on every channel's pedal.
      if (on == 0 && sustainChannels.load(std::memory_order_relaxed) != 0)
        releasePending.store(true, std::memory_order_relaxed);
      sustainChannels.store(on != 0 ? kAllChannels : 0, std::memory_order_relaxed);
      break;
    case ParameterStore::preset:
      if (info->isNumber())
        storeNumber(*info, preset, parameterIntegerOf(index, value));
      else
        relaxedStore(preset.*info->flag, on);
      break;
    case ParameterStore::everyPreset:
      setFlagInAllPresets(info->flag, on);
      break;
    case ParameterStore::everyPresetOnChange:
      // Written everywhere only when the current preset differs, so presets
      // that a loaded chunk left disagreeing stay as they are otherwise.
      if ((relaxedLoad(preset.*info->flag) != 0) != (on != 0)) setFlagInAllPresets(info->flag, on);
      break;
  }
  notifyEditor(index);
}

float VSTPlugin::getParameter(VstInt32 index) {
  const ParameterInfo* info = parameterInfo(index);
  if (!info) return -1.0f;
  if (info->store == ParameterStore::engine) return sustainChannels.load(std::memory_order_relaxed) != 0 ? 1.0f : 0.0f;
  const PresetRecord& preset = currentPreset();
  if (info->isNumber()) return static_cast<float>(numberIn(*info, preset)) * info->step;
  return relaxedLoad(preset.*info->flag) != 0 ? 1.0f : 0.0f;
}

void VSTPlugin::getParameterDisplay(VstInt32 index, char* text) {
  const ParameterInfo* info = parameterInfo(index);
  if (!info) {
    text[0] = 0;
    return;
  }
  if (info->isNumber()) return writeInteger(numberIn(*info, currentPreset()), text);
  writeText(isOn(getParameter(index)) ? info->onText : info->offText, text);
}

void VSTPlugin::getParameterName(VstInt32 index, char* text) { writeText(parameterName(index), text); }
