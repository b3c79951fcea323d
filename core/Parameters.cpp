/*
 * Builds the parameter table from three row helpers and answers lookups by index and by name. It
 * also reads and writes a number parameter's field in a preset record, and converts between
 * normalised values and the integers they stand for. Every function that takes an index goes
 * through parameterInfo, so an index outside the table gives null, 0 or "empty" rather than a row.
 */
#include "core/Parameters.h"

#include <cmath>
#include <cstring>

#include "core/Relaxed.h"
#include "core/RoundNearest.h"

namespace {

// A number row kept in the current preset's int32 field; the flag and byte fields stay null, so
// isNumber holds through number alone.
constexpr ParameterInfo number(const char* name, int32_t PresetRecord::*field, int32_t minimum, int32_t maximum,
                               float scale, float step, bool clamped) {
  return {name,   ParameterStore::preset, field, nullptr, nullptr, minimum, maximum, scale, step, clamped, nullptr,
          nullptr};
}

// A controller number kept in a byte: range 0-127 with the CC number's scale and step, always
// clamped.
constexpr ParameterInfo controllerInByte(const char* name, uint8_t PresetRecord::*field) {
  return {name, ParameterStore::preset, nullptr,       nullptr, field,   0,
          127,  kCcNumberScale,         kCcNumberStep, true,    nullptr, nullptr};
}

// A switch's range is 0..1 with scale and step 1; "Sustain" passes a null field, since its state
// is the engine's.
constexpr ParameterInfo onOff(const char* name, ParameterStore store, uint8_t PresetRecord::*field,
                              const char* onText = "On", const char* offText = "Off") {
  return {name, store, nullptr, field, nullptr, 0, 1, 1.0f, 1.0f, true, onText, offText};
}

constexpr ParameterStore kPreset = ParameterStore::preset;
constexpr ParameterStore kEvery = ParameterStore::everyPreset;

// In index order. "Disable" and "Pianodisplay" show "Disabled" when on: they
// say whether the function is switched off.
constexpr ParameterInfo kParameters[kParameterCount] = {
    number("CC Number", &PresetRecord::ccNumber, 0, 127, kCcNumberScale, kCcNumberStep, false),
    onOff("Sustain", ParameterStore::engine, nullptr),
    onOff("Disable", kPreset, &PresetRecord::disable, "Disabled", "Enabled"),
    onOff("Invert Pedal", kPreset, &PresetRecord::invertPedal, "Inverted", "Normal"),
    onOff("Midi Panic", kPreset, &PresetRecord::midiPanic),
    onOff("Steal Notes", kPreset, &PresetRecord::stealNotes),
    onOff("Midi Through", ParameterStore::everyPresetOnChange, &PresetRecord::midiThrough),
    onOff("Presets", kEvery, &PresetRecord::presets),
    onOff("Sustain Off on Preset Change", kEvery, &PresetRecord::sustainOffOnPresetChange),
    onOff("Pianodisplay", kEvery, &PresetRecord::pianoDisplay, "Disabled", "Enabled"),
    number("Voice Buffer", &PresetRecord::voiceBuffer, kMinVoices, kMaxVoices, kVoiceBufferScale, kVoiceBufferStep,
           true),
    onOff("Re-strike", kPreset, &PresetRecord::restrike),
    onOff("Channel Pedals", kPreset, &PresetRecord::channelPedals),
    onOff("Sostenuto", kPreset, &PresetRecord::sostenuto),
    controllerInByte("Sostenuto CC", &PresetRecord::sostenutoController),
};

}  // namespace

const ParameterInfo* parameterInfo(int32_t index) {
  return index >= 0 && index < kParameterCount ? &kParameters[index] : nullptr;
}

// A linear, case-sensitive scan; a null name never reaches strcmp and so yields -1.
int32_t parameterIndex(const char* name) {
  for (int32_t index = 0; index < kParameterCount; ++index)
    if (name && std::strcmp(kParameters[index].name, name) == 0) return index;
  return -1;
}

const char* parameterName(int32_t index) {
  const ParameterInfo* info = parameterInfo(index);
  return info ? info->name : "empty";
}

// A byte field is decoded, so a stored 0 reads as 66; a switch row reads as 0.
int32_t numberIn(const ParameterInfo& info, const PresetRecord& record) {
  if (info.number) return relaxedLoad(record.*info.number);
  if (info.controllerByte) return sostenutoControllerOf(relaxedLoad(record.*info.controllerByte));
  return 0;
}

// A byte field is clamped first: 200 is stored as 127, whose byte is (127 - 66) & 0x7F = 61.
void storeNumber(const ParameterInfo& info, PresetRecord& record, int32_t number) {
  if (info.number) relaxedStore(record.*info.number, number);
  if (info.controllerByte) relaxedStore(record.*info.controllerByte, storedSostenutoController(number));
}

// For the CC number, 0.5 times 127 is 63.5, which rounds to 64; unclamped, 2.0 gives 254. For the
// voice buffer, 0 gives 0, clamped to 1.
int32_t parameterIntegerOf(int32_t index, float value) {
  const ParameterInfo* info = parameterInfo(index);
  if (!info || !info->isNumber()) return 0;
  const int32_t integer = roundScaled(value, info->scale);
  return info->clamped ? std::clamp(integer, info->minimum, info->maximum) : integer;
}

// The reverse conversion does not clamp, and it does not undo the rounding exactly: 64 gives 64
// times the step, about 0.504.
float parameterValueOf(int32_t index, int32_t integer) {
  const ParameterInfo* info = parameterInfo(index);
  return info && info->isNumber() ? static_cast<float>(integer) * info->step : 0.0f;
}

int32_t roundScaled(float value, float scale) {
  const float scaled = value * scale;  // single precision, as the value arrived
  // NaN is caught here, because converting it to int32 is undefined.
  if (std::isnan(scaled)) return 0;
  // Rounded in double precision: the rule's bias is far below a float's step.
  const double rounded = roundNearestValue(static_cast<double>(scaled));
  // Rounded values at or beyond the int32 bounds saturate before the cast, which would otherwise
  // be undefined.
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}
