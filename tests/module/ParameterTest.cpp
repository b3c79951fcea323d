// The fifteen parameters through the effect record: storage, read-back,
// display texts and names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/TestHost.h"

namespace {

// One write through setParameter, and what getParameter and the display text must show afterwards.
struct ParameterCase {
  int index;
  float written;
  float readBack;
  const char* display;
};

TEST(Parameters, StoreReadBackAndDisplay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 0.007874016 is 1/127 rounded, so the CC number reads back as n/127. For example, 0.5 × 127 =
  // 63.5 rounds to 64, 2.0 gives 254, NaN gives 0 and -infinity gives the lowest 32-bit value. The
  // Voice Buffer (index 10) reads back as n/128 with n held in 1-128, so 0, -1 and NaN all give
  // 1/128 = 0.0078125. For Re-strike the on/off cut lies between 1e-11 and 1e-10. Disable and
  // Pianodisplay show "Disabled" when on.
  const ParameterCase cases[] = {
      {0, 0.5f, 64 * 0.007874016f, "64"},  // 63.5 to the even 64
      {0, 1.0f, 127 * 0.007874016f, "127"},
      {0, 0.0f, 0.0f, "0"},
      {0, 2.0f, 254 * 0.007874016f, "254"},  // not clamped
      {0, nan, 0.0f, "0"},
      {0, -inf, -2147483648.0f * 0.007874016f, "-2147483"},  // display kept to 8 characters
      {1, 1.0f, 1.0f, "On"},
      {1, 1e-11f, 0.0f, "Off"},
      {2, 0.001f, 1.0f, "Disabled"},
      {2, 1e-11f, 0.0f, "Enabled"},
      {2, nan, 0.0f, "Enabled"},
      {3, 1.0f, 1.0f, "Inverted"},
      {3, 0.0f, 0.0f, "Normal"},
      {4, 0.7f, 1.0f, "On"},
      {5, 1.0f, 1.0f, "On"},
      {6, 1.0f, 1.0f, "On"},
      {7, 1.0f, 1.0f, "On"},
      {8, 0.0f, 0.0f, "Off"},
      {9, 0.0f, 0.0f, "Enabled"},
      {9, 1.0f, 1.0f, "Disabled"},
      {10, 0.0f, 0.0078125f, "1"},
      {10, 1.0f, 1.0f, "128"},
      {10, 0.5f, 0.5f, "64"},
      {10, 5.0f, 1.0f, "128"},
      {10, -1.0f, 0.0078125f, "1"},
      {10, nan, 0.0078125f, "1"},
      {10, inf, 1.0f, "128"},
      {11, 1.0f, 1.0f, "On"},
      {11, 1e-10f, 1.0f, "On"},
      {11, 1e-11f, 0.0f, "Off"},
      {11, -1.0f, 0.0f, "Off"},
      {11, nan, 0.0f, "Off"},
      {12, 1.0f, 1.0f, "On"},
      {12, 0.0f, 0.0f, "Off"},
      {13, 1.0f, 1.0f, "On"},
      {13, 1e-11f, 0.0f, "Off"},
      // The sostenuto controller rounds as the CC number does, but is kept
      // in 0-127: it lives in one byte of the preset.
      {14, 0.5f, 64 * 0.007874016f, "64"},
      {14, 67 * 0.007874016f, 67 * 0.007874016f, "67"},
      {14, 0.0f, 0.0f, "0"},
      {14, 1.0f, 127 * 0.007874016f, "127"},
      {14, 2.0f, 127 * 0.007874016f, "127"},
      {14, -1.0f, 0.0f, "0"},
      {14, nan, 0.0f, "0"},
  };
  TestModule module;
  for (const ParameterCase& c : cases) {
    // Each case gets a fresh host, so every write starts from the defaults and no case depends on
    // the one before.
    TestHost host(module);
    host.setParameter(c.index, c.written);
    EXPECT_FLOAT_EQ(host.getParameter(c.index), c.readBack) << "index " << c.index << " value " << c.written;
    EXPECT_EQ(host.parameterDisplay(c.index), c.display) << "index " << c.index << " value " << c.written;
  }
}

TEST(Parameters, FreshDefaults) {
  TestModule module;
  TestHost host(module);
  // The defaults are CC 64 and Sostenuto CC 66 as n/127, with "Sustain Off on Preset Change",
  // "Pianodisplay" and a full Voice Buffer of 128 on, and everything else off.
  const float expected[15] = {64 * 0.007874016f, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 66 * 0.007874016f};
  const char* displays[15] = {"64", "Off",      "Enabled", "Normal", "Off", "Off", "Off", "Off",
                              "On", "Disabled", "128",     "Off",    "Off", "Off", "66"};
  for (int i = 0; i < 15; ++i) {
    EXPECT_FLOAT_EQ(host.getParameter(i), expected[i]) << i;
    EXPECT_EQ(host.parameterDisplay(i), displays[i]) << i;
  }
}

TEST(Parameters, NamesLabelsAndIndexesOutsideTheTable) {
  TestModule module;
  TestHost host(module);
  const char* names[15] = {"CC Number",      "Sustain",      "Disable",
                           "Invert Pedal",   "Midi Panic",   "Steal Notes",
                           "Midi Through",   "Presets",      "Sustain Off on Preset Change",
                           "Pianodisplay",   "Voice Buffer", "Re-strike",
                           "Channel Pedals", "Sostenuto",    "Sostenuto CC"};
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(host.parameterName(i), names[i]);
    // The buffer is pre-filled with x, so the check shows that the plug-in actually writes the
    // empty label rather than leaving the buffer alone.
    char label[64] = "x";
    host.dispatch(effGetParamLabel, i, 0, label);
    EXPECT_STREQ(label, "");
  }
  for (int index : {15, -1, 1000}) {
    // Indexes outside 0-14 read -1, are named "empty" and have no display text.
    EXPECT_FLOAT_EQ(host.getParameter(index), -1.0f);
    EXPECT_EQ(host.parameterName(index), "empty");
    EXPECT_EQ(host.parameterDisplay(index), "");
    host.setParameter(index, 1.0f);
  }
  // None of the fifteen real parameters reads -1 afterwards, so the out-of-range writes landed
  // nowhere in the table.
  for (int i = 0; i < 15; ++i) EXPECT_NE(host.getParameter(i), -1.0f);
}

TEST(Parameters, PerPresetAndAllPresetScopes) {
  TestModule module;
  TestHost host(module);
  host.dispatch(effSetProgram, 0, 5);
  host.setParameter(3, 1.0f);    // "Invert Pedal": this preset only
  host.setParameter(7, 1.0f);    // "Presets": every preset
  host.setParameter(10, 0.25f);  // "Voice Buffer": this preset only
  host.setParameter(11, 1.0f);   // "Re-strike": this preset only
  host.setParameter(12, 1.0f);   // the pedal options: this preset only
  host.setParameter(13, 1.0f);
  host.setParameter(14, 67 * 0.007874016f);
  // Preset 9 shows which settings followed: only Presets (index 7) carried over. The others are
  // back at their defaults, with a Voice Buffer of 1.0 meaning 128.
  host.dispatch(effSetProgram, 0, 9);
  EXPECT_FLOAT_EQ(host.getParameter(12), 0.0f);
  EXPECT_FLOAT_EQ(host.getParameter(13), 0.0f);
  EXPECT_EQ(host.parameterDisplay(14), "66");
  EXPECT_FLOAT_EQ(host.getParameter(3), 0.0f);
  EXPECT_FLOAT_EQ(host.getParameter(7), 1.0f);
  EXPECT_FLOAT_EQ(host.getParameter(10), 1.0f);
  EXPECT_FLOAT_EQ(host.getParameter(11), 0.0f);
  // Back in preset 5, every per-preset value returns as written, the 0.25 Voice Buffer included.
  host.dispatch(effSetProgram, 0, 5);
  EXPECT_FLOAT_EQ(host.getParameter(3), 1.0f);
  EXPECT_FLOAT_EQ(host.getParameter(10), 0.25f);
  EXPECT_FLOAT_EQ(host.getParameter(11), 1.0f);
  EXPECT_FLOAT_EQ(host.getParameter(12), 1.0f);
  EXPECT_FLOAT_EQ(host.getParameter(13), 1.0f);
  EXPECT_EQ(host.parameterDisplay(14), "67");
  // Stored in the record's bytes 70-72, the controller as its distance above 66.
  const std::vector<uint8_t> record = host.getChunk(true);
  // The two pedal options and controller 67 (67 - 66 = 1) each leave a 1 in these three bytes.
  EXPECT_EQ(record[70], 1);
  EXPECT_EQ(record[71], 1);
  EXPECT_EQ(record[72], 1);
}

TEST(Parameters, MidiThroughWritesAllPresetsOnlyWhenTheCurrentOneDiffers) {
  TestModule module;
  TestHost host(module);
  // A program chunk gives preset 2 "Midi Through" on while the others stay off.
  host.dispatch(effSetProgram, 0, 2);
  std::vector<uint8_t> record = host.getChunk(true);
  record[65] = 1;
  ASSERT_EQ(host.setChunk(record, true), 1);
  host.setParameter(6, 1.0f);  // already on here: nothing is written anywhere
  host.dispatch(effSetProgram, 0, 3);
  // Preset 3 is still off, which shows the write in preset 2 went nowhere.
  EXPECT_FLOAT_EQ(host.getParameter(6), 0.0f);
  host.setParameter(6, 1.0f);  // differs here: written into every preset
  host.dispatch(effSetProgram, 0, 7);
  // Preset 7 was never set directly, yet it is now on because the write in preset 3 went to every
  // preset.
  EXPECT_FLOAT_EQ(host.getParameter(6), 1.0f);
}

}  // namespace
