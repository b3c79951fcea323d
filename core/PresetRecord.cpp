/*
 * Supplies each preset's defaults, copies records into and out of shared storage field by field
 * with relaxed atomic accesses, and copies a name out with a bound. storeRecord and loadRecord
 * both walk the fields through forEachField; they copy the two arrays element by element.
 */
#include "core/PresetRecord.h"

#include <cstdio>
#include <cstring>

#include "core/Parameters.h"
#include "core/Relaxed.h"

PresetRecord defaultPreset(int index) {
  PresetRecord record;
  // Zeroing leaves every flag off and the reserved bytes at 0; the sostenuto byte's 0 stands for
  // controller 66.
  std::memset(&record, 0, sizeof(record));
  record.tag = kPresetTag;
  std::snprintf(record.name, sizeof(record.name), "%03d - empty preset", index + 1);
  record.ccNumber = 64;
  record.voiceBuffer = kMaxVoices;
  record.sustainOffOnPresetChange = 1;
  record.pianoDisplay = 1;
  return record;
}

namespace {

// Lists every scalar field once; a field added to PresetRecord but not here is neither stored nor
// loaded.
template <typename Copy>
void forEachField(Copy copy) {
  copy(&PresetRecord::tag);
  copy(&PresetRecord::ccNumber);
  copy(&PresetRecord::voiceBuffer);
  copy(&PresetRecord::reserved0);
  copy(&PresetRecord::disable);
  copy(&PresetRecord::invertPedal);
  copy(&PresetRecord::midiPanic);
  copy(&PresetRecord::stealNotes);
  copy(&PresetRecord::midiThrough);
  copy(&PresetRecord::presets);
  copy(&PresetRecord::sustainOffOnPresetChange);
  copy(&PresetRecord::pianoDisplay);
  copy(&PresetRecord::restrike);
  copy(&PresetRecord::channelPedals);
  copy(&PresetRecord::sostenuto);
  copy(&PresetRecord::sostenutoController);
}

}  // namespace

void storeRecord(PresetRecord& target, const PresetRecord& source) {
  forEachField([&](auto field) { relaxedStore(target.*field, source.*field); });
  for (int i = 0; i < kPresetNameSize; ++i) relaxedStore(target.name[i], source.name[i]);
  for (int i = 0; i < kPresetReservedTailSize; ++i) relaxedStore(target.reserved1[i], source.reserved1[i]);
}

PresetRecord loadRecord(const PresetRecord& source) {
  PresetRecord copy;
  forEachField([&](auto field) { copy.*field = relaxedLoad(source.*field); });
  for (int i = 0; i < kPresetNameSize; ++i) copy.name[i] = relaxedLoad(source.name[i]);
  for (int i = 0; i < kPresetReservedTailSize; ++i) copy.reserved1[i] = relaxedLoad(source.reserved1[i]);
  return copy;
}

// text needs room for length + 1 bytes, length being maxLength capped at 47. The copy stops at the
// first zero, so a name field with no terminator still yields 47 characters.
void copyPresetName(const PresetRecord& record, char* text, int maxLength) {
  const int length = maxLength < kPresetNameMaxLength ? maxLength : kPresetNameMaxLength;
  int i = 0;
  for (; i < length; ++i) {
    const char c = relaxedLoad(record.name[i]);
    if (c == 0) break;
    text[i] = c;
  }
  // Written even when nothing was copied, so maxLength 0 gives an empty string.
  text[i] = 0;
}
