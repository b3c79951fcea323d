/*
 * Checks three parameter helpers. roundScaled multiplies a normalised value by a scale in single
 * precision and rounds ties to even. It saturates at the int32 limits and counts NaN as 0. isOn
 * switches on from the float nearest 1e-10. parameterName answers "empty" for an index outside its
 * table, on either side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Parameters.h"

namespace {

// One row of the rounding table: value times scale must come out of roundScaled as expected.
struct RoundingCase {
  float value;
  float scale;
  int32_t expected;
};

TEST(RoundingRule, ScalesInSinglePrecisionAndRoundsTiesToEven) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The tie rows pin down the rule: 0.5 × 127 = 63.5 goes to 64, and 2.5/128 × 128 = 2.5 goes to
  // 2, so a half is not simply rounded up. The infinite and 1e30 rows show the result clamps to
  // INT32_MAX or INT32_MIN rather than overflowing.
  const RoundingCase cases[] = {
      {0.5f, 127.0f, 64},  // 63.5 goes to the even 64
      {1.0f, 127.0f, 127},
      {0.0f, 127.0f, 0},
      {64 * kCcNumberStep, 127.0f, 64},  // a value written back by the editor reads as 64 again
      {11 * kCcNumberStep, 127.0f, 11},
      {0.5f, 128.0f, 64},
      {1.0f, 128.0f, 128},
      {2.5f / 128.0f, 128.0f, 2},  // 2.5 to the even 2
      {3.5f / 128.0f, 128.0f, 4},  // 3.5 to the even 4
      {1.0f / 256.0f, 128.0f, 1},  // exactly one half: the bias lifts it over the tie
      {-0.5f / 128.0f, 128.0f, 0},
      {2.0f, 127.0f, 254},  // not clamped here
      {nan, 127.0f, 0},     // not a number counts as 0
      {inf, 127.0f, INT32_MAX},
      {-inf, 128.0f, INT32_MIN},
      {1e30f, 128.0f, INT32_MAX},
  };
  for (const RoundingCase& c : cases) {
    // The value and scale go into the failure message, so a failing row is named without its
    // index.
    EXPECT_EQ(roundScaled(c.value, c.scale), c.expected) << "value " << c.value << " scale " << c.scale;
  }
}

TEST(RoundingRule, EveryIntegerSurvivesTheRoundTrip) {
  // Each CC number 0..127 and each voice count 1..128 must come back unchanged after being
  // multiplied by its step and rounded at its scale. So storing a setting as a float loses
  // nothing.
  for (int cc = 0; cc <= 127; ++cc) EXPECT_EQ(roundScaled(cc * kCcNumberStep, 127.0f), cc);
  for (int voices = 1; voices <= 128; ++voices) EXPECT_EQ(roundScaled(voices * kVoiceBufferStep, 128.0f), voices);
}

TEST(OnOffThreshold, OnFromTheFloatNearestOneTenBillionth) {
  EXPECT_TRUE(isOn(1e-10f));
  // std::nextafter toward zero gives the float just below 1e-10f, and that one must already be
  // off. So the threshold includes 1e-10f itself and nothing below it.
  EXPECT_FALSE(isOn(std::nextafter(1e-10f, 0.0f)));
  EXPECT_FALSE(isOn(1e-11f));
  EXPECT_TRUE(isOn(0.001f));
  EXPECT_TRUE(isOn(0.5f));
  EXPECT_FALSE(isOn(0.0f));
  EXPECT_FALSE(isOn(-1.0f));
  // NaN fails every comparison, so it must read as off, not on.
  EXPECT_FALSE(isOn(std::numeric_limits<float>::quiet_NaN()));
}

TEST(ParameterNames, TableAndEmptyOutside) {
  EXPECT_STREQ(parameterName(0), "CC Number");
  EXPECT_STREQ(parameterName(8), "Sustain Off on Preset Change");
  EXPECT_STREQ(parameterName(10), "Voice Buffer");
  EXPECT_STREQ(parameterName(11), "Re-strike");
  EXPECT_STREQ(parameterName(12), "Channel Pedals");
  EXPECT_STREQ(parameterName(14), "Sostenuto CC");
  // Index 15 lies one past the last named entry and -1 lies before the first; both fall back to
  // "empty".
  EXPECT_STREQ(parameterName(15), "empty");
  EXPECT_STREQ(parameterName(-1), "empty");
}

}  // namespace
