// Programs and chunks, read and replaced through the plug-in's own state
// interface: a save hands over the bank and the current program, a restore
// takes a bank and, when one is given, the program to make current. A
// program chunk is the current program's record, cut from the bank.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/plugin/Lv2Effect_posix.h"

namespace {

// Passed to both save and restore, and reported by retrieve for every value it returns.
constexpr uint32_t kStateFlags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;

// What a restore hands the plug-in.
struct Restoring {
  // Used as the handle for retrieve, which answers only these two keys.
  LV2_URID bankKey;
  LV2_URID programKey;
  LV2_URID chunkType;
  LV2_URID intType;
  const void* bank;
  size_t size;
  int32_t program;  // -1: the current one stays
};

}  // namespace

// Subtracts firstProgram and rounds, then clamps into 0..programCount-1. With firstProgram 1 and
// the port showing 3.0, this gives 2. It gives 0 when there is no program port.
VstInt32 Lv2Effect::program() const {
  if (description_.programPort == Lv2Description::kNoPort) return 0;
  const float shown = controls_[description_.programPort] - description_.firstProgram;
  const auto number = static_cast<VstInt32>(std::lround(shown));
  return std::clamp(number, 0, std::max(description_.programCount - 1, 0));
}

void Lv2Effect::setProgram(VstIntPtr program) {
  // Saving first makes bank_ current, so the restore below carries every program's latest values.
  if (program < 0 || program >= effect_.numPrograms || !saveState()) return;
  const VstInt32 current = this->program();
  // Choosing the current program still restores it, which reloads its record as saved.
  if (program == current) {
    restoreState(bank_.data(), bank_.size(), static_cast<int32_t>(program));
    return;
  }
  // Pending triggers are written into the record of the program they were set in before switching;
  // they are forgotten only when the restore succeeds.
  foldTriggers(current);
  if (restoreState(bank_.data(), bank_.size(), static_cast<int32_t>(program))) dropTriggers();
}

// Each set trigger whose twin switch offset lies inside a record becomes one byte in that
// program's record: 1 when its normalised value is above 0.5, 0 otherwise.
void Lv2Effect::foldTriggers(VstInt32 program) {
  const size_t record = recordSize();
  for (size_t i = 0; i < set_.size(); ++i) {
    const Lv2ControlPort& port = description_.parameters[i];
    if (!set_[i] || !port.trigger) continue;
    const int offset = twinSwitchOffset(port.tableRow);
    if (offset < 0 || static_cast<size_t>(offset) >= record) continue;
    bank_[static_cast<size_t>(program) * record + static_cast<size_t>(offset)] = port.normalised(setValue_[i]) > 0.5f;
  }
}

size_t Lv2Effect::recordSize() const {
  // For example, 4096 bytes over 32 programs gives a record of 128 bytes. A bank of 4097 bytes
  // gives 0, which disables program chunks and names.
  if (effect_.numPrograms <= 0 || bank_.size() % static_cast<size_t>(effect_.numPrograms) != 0) return 0;
  return bank_.size() / static_cast<size_t>(effect_.numPrograms);
}

// A program count above zero needs bankKey_, which is set only with a twin, so the twin
// dereference below follows from passing this check.
bool Lv2Effect::programName(VstInt32 program, char* text) {
  text[0] = '\0';
  if (program < 0 || program >= effect_.numPrograms || !saveState()) return false;
  const Lv2Twin& twin = *description_.twin;
  const size_t record = recordSize();
  if (record < static_cast<size_t>(twin.nameOffset + twin.nameSize)) return false;
  const char* name = bank_.data() + static_cast<size_t>(program) * record + twin.nameOffset;
  // Copies at most nameSize-1 or kVstMaxProgNameLen characters, whichever is fewer, stopping early
  // at a NUL.
  const size_t length = strnlen(name, static_cast<size_t>(std::min<int>(twin.nameSize - 1, kVstMaxProgNameLen)));
  std::memcpy(text, name, length);
  text[length] = '\0';
  return true;
}

VstIntPtr Lv2Effect::chunk(bool program, void** data) {
  *data = nullptr;
  if (effect_.numPrograms <= 0 || !saveState()) return 0;
  foldTriggers(this->program());
  if (!program) {
    *data = bank_.data();
    return static_cast<VstIntPtr>(bank_.size());
  }
  const size_t record = recordSize();
  if (record == 0) return 0;
  const auto from = bank_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(this->program()) * record);
  // A program chunk is copied out, so its pointer survives later saves of the bank.
  programChunk_.assign(from, from + static_cast<std::ptrdiff_t>(record));
  *data = programChunk_.data();
  return static_cast<VstIntPtr>(record);
}

bool Lv2Effect::setChunk(bool program, const void* data, VstIntPtr size) {
  if (!data || size <= 0 || effect_.numPrograms <= 0) return false;
  // The records the chunk replaces take the triggers set in them along.
  if (!program) {
    // Pending non-trigger sets act before the bank is replaced; -1 keeps the current program.
    settle();
    if (!restoreState(data, static_cast<size_t>(size), -1)) return false;
    dropTriggers();
    return true;
  }
  if (!saveState()) return false;
  const size_t record = recordSize();
  // A program chunk must match the record size exactly. It overwrites the current program's record
  // in a fresh save, and then the whole bank is restored.
  if (record == 0 || static_cast<size_t>(size) != record) return false;
  std::memcpy(bank_.data() + static_cast<size_t>(this->program()) * record, data, record);
  if (!restoreState(bank_.data(), bank_.size(), -1)) return false;
  dropTriggers();
  return true;
}

bool Lv2Effect::saveState() {
  if (!state_ || !state_->save) return false;
  settle();
  // Cleared so that a save which never stores the bank key reports failure.
  bank_.clear();
  savedProgram_ = -1;
  const LV2_State_Status status =
      state_->save(lilv_instance_get_handle(instance_), &Lv2Effect::store, this, kStateFlags, features_);
  return status == LV2_STATE_SUCCESS && !bank_.empty();
}

bool Lv2Effect::restoreState(const void* bank, size_t size, int32_t program) {
  if (!state_ || !state_->restore) return false;
  Restoring restoring{bankKey_, programKey_, types_.chunk, types_.integer, bank, size, program};
  const LV2_State_Status status =
      state_->restore(lilv_instance_get_handle(instance_), &Lv2Effect::retrieve, &restoring, kStateFlags, features_);
  if (status != LV2_STATE_SUCCESS) return false;
  // A run of no frames after the restore brings the output ports up to date.
  refresh();
  return true;
}

// Keeps only the bank and program keys, and takes the program only when it is exactly an int32.
// Any exception, such as a failed allocation, becomes an error status instead of crossing the
// plug-in's C call.
LV2_State_Status Lv2Effect::store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                  uint32_t /*type*/, uint32_t /*flags*/) {
  auto* self = static_cast<Lv2Effect*>(handle);
  try {
    const auto* bytes = static_cast<const char*>(value);
    if (key == self->bankKey_) self->bank_.assign(bytes, bytes + size);
    if (key == self->programKey_ && size == sizeof(int32_t)) std::memcpy(&self->savedProgram_, value, size);
    return LV2_STATE_SUCCESS;
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

const void* Lv2Effect::retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
  const auto* restoring = static_cast<const Restoring*>(handle);
  *flags = kStateFlags;
  if (key == restoring->bankKey) {
    *size = restoring->size;
    *type = restoring->chunkType;
    return restoring->bank;
  }
  // The program is offered only when one was given; -1 answers null, so the plug-in keeps its
  // current program.
  if (key == restoring->programKey && restoring->program >= 0) {
    *size = sizeof(int32_t);
    *type = restoring->intType;
    return &restoring->program;
  }
  // Any other key is reported as absent.
  return nullptr;
}
