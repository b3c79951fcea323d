// A control port as a VST parameter: ports named as the core's parameters
// convert by the parameter's own rules (what the twin's --list-params must
// print); any other port spans its range.
#include "host/plugin/Lv2ControlPort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Parameters.h"

namespace {

// Builds a port as the host would describe it, then fills tableRow through tableRowFor so the
// conversions below see the row the host would find for it; a port matching no parameter of its
// name and kind gets -1 there.
Lv2ControlPort port(const char* name, float minimum, float maximum, bool integer, bool toggled,
                    std::vector<std::pair<float, std::string>> scalePoints = {}) {
  Lv2ControlPort made;
  made.name = name;
  made.minimum = minimum;
  made.maximum = maximum;
  made.integer = integer;
  made.toggled = toggled;
  made.scalePoints = std::move(scalePoints);
  made.tableRow = tableRowFor(made);
  return made;
}

// Each case sets a normalised value and expects three things: the port value it becomes, the
// normalised value that port value reads back as, and the text shown for it; readBack can differ
// from normalised because an integer port rounds to a step.
struct ConversionCase {
  const char* what;
  Lv2ControlPort port;
  float normalised;     // set
  float portValue;      // what the port is given
  float readBack;       // what the parameter then reads
  const char* display;  // and shows
};

TEST(Lv2ControlPortTest, ConvertsAsTheParameterOfItsNameOrElseAcrossItsRange) {
  const std::vector<std::pair<float, std::string>> enabled = {{0.0f, "Enabled"}, {1.0f, "Disabled"}};
  // Worked numbers: Filter Channel spans 1 to 16, so 0.5 gives 1 + 0.5 × 15 = 8.5, taken as 9,
  // which reads back as (9 − 1) / 15 = 8/15; Voice Buffer follows its parameter's n/128 instead,
  // so 0 still gives its minimum 1, read back as 1/128; Gain spans −10 to 10, so 0.75 gives 5.
  const ConversionCase cases[] = {
      {"CC Number: the parameter's 127 steps", port("CC Number", 0, 127, true, false), 0.3f, 38.0f,
       parameterValueOf(kCcNumber, 38), "38"},
      {"Voice Buffer: n/128 from 1, not n/127 from 0", port("Voice Buffer", 1, 128, true, false), 5.0f / 128.0f, 5.0f,
       5.0f / 128.0f, "5"},
      {"Voice Buffer below its range", port("Voice Buffer", 1, 128, true, false), 0.0f, 1.0f, 1.0f / 128.0f, "1"},
      {"a switch on from the parameter's own threshold", port("Disable", 0, 1, false, true, enabled), 1e-6f, 1.0f, 1.0f,
       "Disabled"},
      {"a switch off", port("Disable", 0, 1, false, true, enabled), 0.0f, 0.0f, 0.0f, "Enabled"},
      {"an integer port of another plug-in", port("Filter Channel", 1, 16, true, false), 0.5f, 9.0f, 8.0f / 15.0f, "9"},
      {"its scale point's label", port("Filter Channel", 0, 16, true, false, {{0.0f, "Any"}}), 0.0f, 0.0f, 0.0f, "Any"},
      {"a continuous port", port("Gain", -10, 10, false, false), 0.75f, 5.0f, 0.75f, "5"},
      {"a toggled port of another plug-in, off below the middle", port("Bypass", 0, 1, false, true), 0.4f, 0.0f, 0.0f,
       "0"},
      {"and on from it", port("Bypass", 0, 1, false, true), 0.5f, 1.0f, 1.0f, "1"},
  };
  // SCOPED_TRACE names the failing case, since all cases share these three checks.
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.port.portValue(c.normalised), c.portValue);
    EXPECT_EQ(c.port.normalised(c.portValue), c.readBack);
    EXPECT_EQ(c.port.display(c.portValue), c.display);
  }
}

TEST(Lv2ControlPortTest, TakesTheParametersRulesOnlyForAPortOfItsKind) {
  EXPECT_EQ(tableRowFor(port("Sustain", 0, 1, false, true)), kSustain);
  // A name match alone is not enough: the port's kind, switch or number, must match the
  // parameter's kind, otherwise the row is -1 and the port is converted across its own range.
  EXPECT_EQ(tableRowFor(port("Sustain", 0, 127, true, false)), -1) << "a number named as a switch";
  EXPECT_EQ(tableRowFor(port("Voice Buffer", 1, 128, false, true)), -1) << "a switch named as a number";
  EXPECT_EQ(tableRowFor(port("voice buffer", 1, 128, true, false)), -1) << "names are matched exactly";
  // Values that are no number, or out of range, stay within the port.
  EXPECT_EQ(port("Gain", -10, 10, false, false).portValue(NAN), -10.0f);
  EXPECT_EQ(port("Gain", -10, 10, false, false).normalised(99.0f), 1.0f);
  EXPECT_EQ(port("CC Number", 0, 127, true, false).portValue(2.0f), 127.0f);
}

}  // namespace
