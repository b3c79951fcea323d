// The twelve parameters through the effect record: storage, read-back,
// display texts and names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/TestHost.h"

namespace {

struct ParameterCase {
  int index;
  float written;
  float readBack;
  const char* display;
};

TEST(Parameters, StoreReadBackAndDisplay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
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
  };
  TestModule module;
  for (const ParameterCase& c : cases) {
    TestHost host(module);
    host.setParameter(c.index, c.written);
    EXPECT_FLOAT_EQ(host.getParameter(c.index), c.readBack) << "index " << c.index << " value " << c.written;
    EXPECT_EQ(host.parameterDisplay(c.index), c.display) << "index " << c.index << " value " << c.written;
  }
}

TEST(Parameters, FreshDefaults) {
  TestModule module;
  TestHost host(module);
  const float expected[12] = {64 * 0.007874016f, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0};
  const char* displays[12] = {"64",  "Off", "Enabled", "Normal",   "Off", "Off",
                              "Off", "Off", "On",      "Disabled", "128", "Off"};
  for (int i = 0; i < 12; ++i) {
    EXPECT_FLOAT_EQ(host.getParameter(i), expected[i]) << i;
    EXPECT_EQ(host.parameterDisplay(i), displays[i]) << i;
  }
}

TEST(Parameters, NamesLabelsAndIndexesOutsideTheTable) {
  TestModule module;
  TestHost host(module);
  const char* names[12] = {"CC Number",    "Sustain",      "Disable",
                           "Invert Pedal", "Midi Panic",   "Steal Notes",
                           "Midi Through", "Presets",      "Sustain Off on Preset Change",
                           "Pianodisplay", "Voice Buffer", "Re-strike"};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(host.parameterName(i), names[i]);
    char label[64] = "x";
    host.dispatch(effGetParamLabel, i, 0, label);
    EXPECT_STREQ(label, "");
  }
  for (int index : {12, -1, 1000}) {
    EXPECT_FLOAT_EQ(host.getParameter(index), -1.0f);
    EXPECT_EQ(host.parameterName(index), "empty");
    EXPECT_EQ(host.parameterDisplay(index), "");
    host.setParameter(index, 1.0f);
  }
  for (int i = 0; i < 12; ++i) EXPECT_NE(host.getParameter(i), -1.0f);
}

TEST(Parameters, PerPresetAndAllPresetScopes) {
  TestModule module;
  TestHost host(module);
  host.dispatch(effSetProgram, 0, 5);
  host.setParameter(3, 1.0f);    // "Invert Pedal": this preset only
  host.setParameter(7, 1.0f);    // "Presets": every preset
  host.setParameter(10, 0.25f);  // "Voice Buffer": this preset only
  host.setParameter(11, 1.0f);   // "Re-strike": this preset only
  host.dispatch(effSetProgram, 0, 9);
  EXPECT_FLOAT_EQ(host.getParameter(3), 0.0f);
  EXPECT_FLOAT_EQ(host.getParameter(7), 1.0f);
  EXPECT_FLOAT_EQ(host.getParameter(10), 1.0f);
  EXPECT_FLOAT_EQ(host.getParameter(11), 0.0f);
  host.dispatch(effSetProgram, 0, 5);
  EXPECT_FLOAT_EQ(host.getParameter(3), 1.0f);
  EXPECT_FLOAT_EQ(host.getParameter(10), 0.25f);
  EXPECT_FLOAT_EQ(host.getParameter(11), 1.0f);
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
  EXPECT_FLOAT_EQ(host.getParameter(6), 0.0f);
  host.setParameter(6, 1.0f);  // differs here: written into every preset
  host.dispatch(effSetProgram, 0, 7);
  EXPECT_FLOAT_EQ(host.getParameter(6), 1.0f);
}

}  // namespace
