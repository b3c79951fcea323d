/*
 * Handles the 2.x dispatcher opcodes and forwards any other opcode to AudioEffect::dispatcher.
 * Text opcodes first check for a null buffer, and editor opcodes for a missing editor, before
 * calling a virtual hook. Also holds the host queries that need more than one line.
 */
#include "vst/AudioEffectX.h"

#include <cmath>

namespace {

// Key modifiers arrive as a float; a value that is no small integer means none.
VstInt32 modifiersOf(float opt) {
  // Casting truncates, so 2.7 gives 2, while NaN, infinity or 70000.0 give 0.
  return std::isfinite(opt) && std::fabs(opt) < 65536.0f ? static_cast<VstInt32>(opt) : 0;
}

}  // namespace

VstInt32 AudioEffectX::getPlugCategory() {
  return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::getHostProductString(char* text) {
  // Cleared first, so the buffer stays empty when there is no host callback or the host does not
  // answer.
  text[0] = 0;
  return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

VstInt32 AudioEffectX::canHostDo(const char* text) {
  return static_cast<VstInt32>(callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)));
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effProcessEvents:
      // A null list answers 1 without calling processEvents.
      return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 1;
    case effCanBeAutomated:
      return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
      // The host's value is passed as the category and its index as the program index.
      return text && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
    case effGetPlugCategory:
      return getPlugCategory();
    case effGetEffectName:
      return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString:
      return text && getVendorString(text) ? 1 : 0;
    case effGetProductString:
      return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
      return getVendorVersion();
    case effCanDo:
      // With no query string the answer is -1.
      return text ? canDo(text) : -1;
    case effGetTailSize:
      return getTailSize();
    case effGetVstVersion:
      return getVstVersion();
    case effEditKeyDown:
      // Without an editor both key opcodes answer -1.
      return editor ? editor->onKeyDown(index, static_cast<VstInt32>(value), modifiersOf(opt)) : -1;
    case effEditKeyUp:
      return editor ? editor->onKeyUp(index, static_cast<VstInt32>(value), modifiersOf(opt)) : -1;
    case effSetEditKnobMode:
      return editor ? editor->setKnobMode(static_cast<VstInt32>(value)) : 0;
    case effStartProcess:
      return startProcess();
    case effStopProcess:
      return stopProcess();
    case effVendorSpecific:
      return vendorSpecific(index, value, ptr, opt);
    default:
      return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}
