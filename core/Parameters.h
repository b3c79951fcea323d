// The plug-in's fifteen parameters: their indexes, one table of what each is
// (name, where it is kept, range and scale, display texts), and the
// conversions between normalised values and what the engine uses. The VST
// calls, the bundled host's --set and --list-params, and the editor's number
// fields all read the same table.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/PresetRecord.h"

enum ParameterIndex : int32_t {
  kCcNumber = 0,
  kSustain = 1,
  kDisable = 2,
  kInvertPedal = 3,
  kMidiPanic = 4,
  kStealNotes = 5,
  kMidiThrough = 6,
  kPresets = 7,
  kSustainOffOnPresetChange = 8,
  kPianoDisplay = 9,
  kVoiceBuffer = 10,
  kRestrike = 11,
  kChannelPedals = 12,
  kSostenuto = 13,
  kSostenutoCc = 14,
  kParameterCount = 15,
};

// The editor's notice index for a change of the sounding or held notes.
constexpr int32_t kNoteStateIndex = kParameterCount;

// The CC number and the voice buffer as normalised values: scaled by 127 and
// 128 on the way in, by 1/127 and 1/128 in single precision on the way out.
constexpr float kCcNumberScale = 127.0f;
constexpr float kVoiceBufferScale = 128.0f;
constexpr float kCcNumberStep = 0.007874016f;
constexpr float kVoiceBufferStep = 0.0078125f;

constexpr int32_t kMinVoices = 1;
constexpr int32_t kMaxVoices = 128;

// Where a parameter's value is kept.
enum class ParameterStore : uint8_t {
  engine,               // "Sustain": the engine's own state, no preset's
  preset,               // a field of the current preset
  everyPreset,          // the same field of every preset, written alike
  everyPresetOnChange,  // every preset's, written only when the current one differs
};

struct ParameterInfo {
  const char* name;
  ParameterStore store;
  // A number's field, or a switch's: exactly one is set, but for "Sustain".
  // A controller number may be kept in a byte instead (see
  // sostenutoControllerOf); numberIn and storeNumber read and write either.
  int32_t PresetRecord::*number;
  uint8_t PresetRecord::*flag;
  uint8_t PresetRecord::*controllerByte;
  // A number's range, and its normalised value times scale (by the rounding
  // rule below) is the number; the number times step is the normalised value.
  int32_t minimum;
  int32_t maximum;
  float scale;
  float step;
  // A number out of the range is brought into it; else it is kept as it
  // comes (a CC number above 127 simply never matches a controller).
  bool clamped;
  // A switch's display texts.
  const char* onText;
  const char* offText;

  bool isNumber() const { return number != nullptr || controllerByte != nullptr; }
};

// The row of a parameter; null for an index outside the table.
const ParameterInfo* parameterInfo(int32_t index);
// The index of the parameter of that name, exactly as the table spells it; -1 if none.
int32_t parameterIndex(const char* name);

// The name of a parameter; "empty" for an index outside the table.
const char* parameterName(int32_t index);

// The switches kept alike in every preset: setting one writes all 128
// records, not only the current preset's.
inline bool writesEveryPreset(int32_t index) {
  return index == kMidiThrough || index == kPresets || index == kSustainOffOnPresetChange || index == kPianoDisplay;
}

// A normalised value is on from the single-precision value nearest 1e-10 upwards.
inline bool isOn(float value) { return value >= 1e-10f; }

// The integer a normalised value stands for: the value times the scale in
// single precision, plus 8.326e-17, rounded to nearest with ties to even.
// A value that is not a number counts as 0; results saturate at the int32 range.
int32_t roundScaled(float value, float scale);

// The CC number a normalised value stands for; not clamped: a number above
// 127 simply never matches a controller.
inline int32_t ccNumberOf(float value) { return roundScaled(value, kCcNumberScale); }
// The voice buffer a normalised value stands for, clamped to 1..128.
inline int32_t voiceBufferOf(float value) {
  return std::clamp(roundScaled(value, kVoiceBufferScale), kMinVoices, kMaxVoices);
}

// The number a number parameter holds in a record, read and written whole
// and relaxed, for records other threads share.
int32_t numberIn(const ParameterInfo& info, const PresetRecord& record);
void storeNumber(const ParameterInfo& info, PresetRecord& record, int32_t number);

// The number a number parameter's normalised value stands for, and back;
// 0 for a parameter that is no number.
int32_t parameterIntegerOf(int32_t index, float value);
float parameterValueOf(int32_t index, int32_t integer);
