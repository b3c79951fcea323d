// Presets and the state chunks made of them.
#include <cstring>

#include "core/Relaxed.h"
#include "core/VSTPlugin.h"

static_assert((kPresetCount & (kPresetCount - 1)) == 0, "the program index is kept in range by masking");

void VSTPlugin::setProgram(VstInt32 program) {
  if (program < 0 || program >= kPresetCount) return;
  curProgram.store(program, std::memory_order_relaxed);
  currentPresetChanged();
}

void VSTPlugin::currentPresetChanged() {
  // Nothing is released here: the engine does it at the end of its next call.
  if (presetFlag(&PresetRecord::sustainOffOnPresetChange) && sustainChannels.load(std::memory_order_relaxed) != 0)
    releasePending.store(true, std::memory_order_relaxed);
  learnArmed.store(false, std::memory_order_relaxed);
  postEditorUpdate();
}

void VSTPlugin::setProgramName(char* name) {
  // Longer names keep their first 47 characters; the rest of the field is zeroed.
  PresetRecord& preset = currentPreset();
  const size_t length = strnlen(name, kPresetNameMaxLength);
  for (int i = 0; i < kPresetNameSize; ++i) relaxedStore(preset.name[i], i < static_cast<int>(length) ? name[i] : '\0');
  postEditorUpdate();
}

// Hosts may pass buffers of the interface's documented size for program
// names, so they get at most that many characters; the record keeps the
// whole name, and the editor shows it.
void VSTPlugin::getProgramName(char* name) { copyPresetName(currentPreset(), name, kVstMaxProgNameLen); }

bool VSTPlugin::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
  if (index < 0 || index >= kPresetCount) return false;
  copyPresetName(presets[index], text, kVstMaxProgNameLen);
  return true;
}

void VSTPlugin::getFullProgramName(char* text) const { copyPresetName(currentPreset(), text, kPresetNameMaxLength); }

VstInt32 VSTPlugin::getChunk(void** data, bool isPreset) {
  // The host gets a copy of its own thread's, so that it never reads records
  // another thread is writing, nor a chunk another thread asked for.
  if (isPreset) {
    PresetRecord* program = chunkBuffers.program();
    *program = loadRecord(currentPreset());
    *data = program;
    return kProgramChunkSize;
  }
  PresetRecord* bank = chunkBuffers.bank();
  for (int i = 0; i < kPresetCount; ++i) bank[i] = loadRecord(presets[i]);
  *data = bank;
  return kBankChunkSize;
}

VstInt32 VSTPlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
  // Anything but a whole record or a whole bank is refused, and nothing is
  // read beyond the bytes the host handed over. Values are taken as they
  // stand; the engine and the name readers bound them where they are used.
  if (!data) return 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (isPreset) {
    if (byteSize != kProgramChunkSize) return 0;
    PresetRecord record;
    std::memcpy(&record, bytes, sizeof(record));
    storeRecord(currentPreset(), record);
  } else {
    if (byteSize != kBankChunkSize) return 0;
    for (int i = 0; i < kPresetCount; ++i) {
      PresetRecord record;
      std::memcpy(&record, bytes + i * sizeof(PresetRecord), sizeof(record));
      storeRecord(presets[i], record);
    }
  }
  // The current preset's record is new: the same follows as from a program
  // change. The number is not stored again, which would undo a program
  // change another thread made meanwhile.
  currentPresetChanged();
  return 1;
}
