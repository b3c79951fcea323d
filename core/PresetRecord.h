// One preset: the per-preset parameters and a name. The same 76 bytes, in
// this order and without gaps, are the state chunk that hosts store.
#pragma once

#include <cstdint>

constexpr int32_t kPresetCount = 128;
constexpr int32_t kPresetTag = 102;
constexpr int kPresetNameSize = 48;  // at most 47 characters and the terminator
constexpr int kPresetNameMaxLength = kPresetNameSize - 1;
constexpr int kPresetReservedTailSize = 3;

// The sostenuto controller's default, the number a record saved before it
// existed (0 in its byte) stands for.
constexpr int32_t kDefaultSostenutoController = 66;

struct PresetRecord {
  int32_t tag;                 // always written as 102, never examined
  char name[kPresetNameSize];  // zero-terminated
  int32_t ccNumber;            // the pedal's controller number
  int32_t voiceBuffer;         // the most notes kept sounding
  uint8_t reserved0;
  // Flags: non-zero counts as on; the plug-in itself writes only 0 and 1.
  uint8_t disable;
  uint8_t invertPedal;
  uint8_t midiPanic;
  uint8_t stealNotes;
  uint8_t midiThrough;
  uint8_t presets;
  uint8_t sustainOffOnPresetChange;
  uint8_t pianoDisplay;
  // 0 in records saved before the flag existed, so they load with it off.
  uint8_t restrike;
  // Also 0 in older records: both off.
  uint8_t channelPedals;
  uint8_t sostenuto;
  // The sostenuto pedal's controller number less 66, modulo 128, so that an
  // older record's 0 stands for 66; see sostenutoControllerOf.
  uint8_t sostenutoController;
  uint8_t reserved1[kPresetReservedTailSize];
};

static_assert(sizeof(PresetRecord) == 76, "a preset record is 76 bytes");
static_assert(alignof(PresetRecord) == 4, "records pack into a chunk without gaps");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "chunks are little-endian records in memory order");

constexpr int32_t kProgramChunkSize = static_cast<int32_t>(sizeof(PresetRecord));
constexpr int32_t kBankChunkSize = kPresetCount * kProgramChunkSize;
static_assert(kBankChunkSize == 9728, "a bank is 128 records");

// The sostenuto pedal's controller number (0-127) that a record's byte
// stands for, and the byte that stands for a number (brought into 0-127).
inline int32_t sostenutoControllerOf(uint8_t stored) { return (stored + kDefaultSostenutoController) & 0x7F; }
inline uint8_t storedSostenutoController(int32_t number) {
  const int32_t clamped = number < 0 ? 0 : number > 127 ? 127 : number;
  return static_cast<uint8_t>((clamped - kDefaultSostenutoController) & 0x7F);
}

// The defaults of preset number index (0-127), named "001 - empty preset" and so on.
PresetRecord defaultPreset(int index);

// Copies a record field by field with whole relaxed writes, for records that
// other threads read while it happens.
void storeRecord(PresetRecord& target, const PresetRecord& source);

// Reads a record field by field with whole relaxed reads.
PresetRecord loadRecord(const PresetRecord& source);

// Copies the record's name into text: at most maxLength characters (47 at
// most) and a terminator, whatever the name field holds.
void copyPresetName(const PresetRecord& record, char* text, int maxLength = kPresetNameMaxLength);
