// The saved state: the bank as the VST module saves it (the chunk of 128
// preset records) and the current preset's number. What a host hands back is
// checked whole before anything is taken, and is refused, with nothing
// changed, unless every part is what a save writes; the bank's values are
// then taken as a bank chunk's are.
#include <cstdint>
#include <cstring>

#include "lv2/Lv2Adapter.h"

LV2_State_Status Lv2Adapter::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
  try {
    void* bank = nullptr;
    const VstInt32 size = plugin->getChunk(&bank, false);
    if (!bank || size != kBankChunkSize) return LV2_STATE_ERR_UNKNOWN;
    constexpr uint32_t kFlags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    LV2_State_Status status = store(handle, uris.bankKey, bank, static_cast<size_t>(size), uris.chunk, kFlags);
    if (status != LV2_STATE_SUCCESS) return status;
    const int32_t preset = plugin->getProgram();
    return store(handle, uris.presetKey, &preset, sizeof(preset), uris.integer, kFlags);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status Lv2Adapter::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
  size_t size = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  const void* bank = retrieve(handle, uris.bankKey, &size, &type, &flags);
  if (!bank) return LV2_STATE_ERR_NO_PROPERTY;
  if (type != uris.chunk || size != static_cast<size_t>(kBankChunkSize)) return LV2_STATE_ERR_BAD_TYPE;
  // The current preset may be missing (the bank alone is kept then), but
  // one that is there must be a number of a preset.
  int32_t preset = -1;
  if (const void* stored = retrieve(handle, uris.presetKey, &size, &type, &flags)) {
    if (type != uris.integer || size != sizeof(int32_t)) return LV2_STATE_ERR_BAD_TYPE;
    std::memcpy(&preset, stored, sizeof(preset));
    if (preset < 0 || preset >= kPresetCount) return LV2_STATE_ERR_BAD_TYPE;
  }
  // setChunk only reads the bytes; it takes a bank whole or not at all.
  if (plugin->setChunk(const_cast<void*>(bank), kBankChunkSize, false) != 1) return LV2_STATE_ERR_UNKNOWN;
  if (preset >= 0) plugin->setProgram(preset);
  adoptPorts.store(true, std::memory_order_release);
  return LV2_STATE_SUCCESS;
}
