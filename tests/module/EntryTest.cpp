// The entry, the effect record and the identity answers, as a host sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/TestHost.h"

namespace {

// Opcodes the entry sends to versionZeroHost; the test clears it first, so earlier calls cannot
// leak into its check.
std::vector<VstInt32> versionZeroCalls;

// Answers every host call with 0, so the version query reads as version zero.
VstIntPtr VSTCALLBACK versionZeroHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  versionZeroCalls.push_back(opcode);
  return 0;
}

TEST(Entry, HostAnsweringVersionZeroGetsNothing) {
  TestModule module;
  versionZeroCalls.clear();
  // On a version of 0 the entry returns no effect record, and the check below shows it made no
  // host call besides the version query.
  EXPECT_EQ(module.entry(versionZeroHost), nullptr);
  EXPECT_EQ(versionZeroCalls, std::vector<VstInt32>{audioMasterVersion});
  EXPECT_EQ(module.entry(nullptr), nullptr);
}

TEST(Entry, MainIsTheSameEntry) {
  TestModule module;
  ASSERT_NE(module.mainEntry, nullptr);
  // Both exported names must be the very same function. Comparing them as void* checks the
  // addresses, not just that they behave alike.
  EXPECT_EQ(reinterpret_cast<void*>(module.mainEntry), reinterpret_cast<void*>(module.entry));
}

TEST(Entry, EffectRecordAsHostsReadIt) {
  TestModule module;
  TestHost host(module, false);
  const AEffect* e = host.effect;
  EXPECT_EQ(e->magic, fourCharCode('V', 's', 't', 'P'));
  EXPECT_EQ(e->numPrograms, 128);
  EXPECT_EQ(e->numParams, 15);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->uniqueID, fourCharCode('O', 'V', 'L', 'T'));
  EXPECT_EQ(e->version, 1);
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
  // This is an exact comparison, so any extra flag bit, or any of these five missing, fails.
  EXPECT_EQ(e->flags,
            effFlagsHasEditor | effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
  EXPECT_NE(e->dispatcher, nullptr);
  EXPECT_NE(e->process, nullptr);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_NE(e->setParameter, nullptr);
  EXPECT_NE(e->getParameter, nullptr);
  // Every reserved byte of future must stay zero. A zero-filled array of the same size gives
  // memcmp its reference.
  const char zeros[sizeof(e->future)] = {};
  EXPECT_EQ(std::memcmp(e->future, zeros, sizeof(zeros)), 0);
}

TEST(Entry, IdentityAnswers) {
  TestModule module;
  TestHost host(module, false);
  char text[256];
  EXPECT_EQ(host.dispatch(effGetEffectName, 0, 0, text), 1);
  EXPECT_STREQ(text, "Veltane");
  EXPECT_EQ(host.dispatch(effGetProductString, 0, 0, text), 1);
  EXPECT_STREQ(text, "Veltane");
  EXPECT_EQ(host.dispatch(effGetVendorString, 0, 0, text), 1);
  // Only the vendor text's length is pinned: it must be non-empty and shorter than 32 characters.
  EXPECT_GT(std::strlen(text), 0u);
  EXPECT_LT(std::strlen(text), 32u);
  EXPECT_EQ(host.dispatch(effGetVendorVersion), 102);
  EXPECT_EQ(host.dispatch(effGetVstVersion), 2300);
  EXPECT_EQ(host.dispatch(effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(host.dispatch(effIdentify), fourCharCode('N', 'v', 'E', 'f'));
  EXPECT_EQ(host.dispatch(effGetTailSize), 0);
  EXPECT_EQ(host.dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), -1);
}

TEST(Entry, CanDoAnswersOnlyTheFiveExactTexts) {
  TestModule module;
  TestHost host(module, false);
  const struct {
    const char* text;
    VstIntPtr answer;
  } cases[] = {
      {"sendVstMidiEvent", 1},
      {"sendVstEvents", 1},
      {"receiveVstEvents", 1},
      {"receiveVstMidiEvent", 1},
      {"receiveVstTimeInfo", 1},
      {"receiveVstMidiEvents", -1},
      {"receiveVstMidiEvenT", -1},
      {"ReceiveVstMidiEvent", -1},
      {"", -1},
      {"sizeWindow", -1},
      {"bypass", -1},
  };
  for (const auto& c : cases) {
    char text[64];
    // Each text is copied into a writable buffer because the dispatcher takes a non-const pointer.
    // The case-changed, one-letter-off and plural texts show that matching is exact and
    // case-sensitive.
    std::strcpy(text, c.text);
    EXPECT_EQ(host.dispatch(effCanDo, 0, 0, text), c.answer) << '"' << c.text << '"';
  }
  // A null text gets -1, the same answer as an unknown text.
  EXPECT_EQ(host.dispatch(effCanDo, 0, 0, nullptr), -1);
}

TEST(Entry, ResumeAsksForMidiAndInstancesAreIndependent) {
  TestModule module;
  TestHost first(module, true);
  // With the second constructor argument true, the plug-in's calls back to the host must include
  // audioMasterWantMidi.
  EXPECT_NE(std::find(first.hostOpcodes.begin(), first.hostOpcodes.end(), audioMasterWantMidi),
            first.hostOpcodes.end());
  TestHost second(module, true);
  first.setParameter(5, 1.0f);
  // Parameter 5 defaults to 0, so the second instance still reading 0 shows that the first one's
  // write did not reach it.
  EXPECT_FLOAT_EQ(second.getParameter(5), 0.0f);
  EXPECT_NE(first.effect, second.effect);
}

TEST(Entry, EditorRectangleBeforeTheFirstOpen) {
  TestModule module;
  TestHost host(module, false);
  ERect* rect = nullptr;
  // The plug-in writes a pointer to its own rectangle into rect and returns 1. The 289 by 169 size
  // is available before the editor has ever opened.
  EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 169);
  EXPECT_EQ(rect->right, 289);
  // With no place to write the pointer, the call returns 0.
  EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, nullptr), 0);
}

}  // namespace
