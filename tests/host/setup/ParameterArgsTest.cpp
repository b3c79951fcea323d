/*
 * Tests ParameterArgs. parse splits a NAME=VALUE argument into a ParameterSetting, with either a
 * name or a numeric index, and a value form: on, off, an integer, or a number ending in n for a
 * normalised value. findIndex resolves a setting against a list of parameter names.
 * normalisedValue turns a setting into the float a named parameter takes. Every rejection is
 * expected as a HostError with kExitUsage.
 */
#include "host/setup/ParameterArgs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "host/plugin/HostError.h"

namespace {

using Form = ParameterSetting::Form;

// Takes the action as a function so that one helper serves parse, findIndex and normalisedValue
// alike.
void expectUsageError(const std::function<void()>& action, const std::string& says) {
  try {
    action();
    ADD_FAILURE() << "no error, expected one saying: " << says;
  } catch (const HostError& error) {
    EXPECT_EQ(error.exitCode(), kExitUsage);
    EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
  }
}

// An index of -1 marks a key given by name; an empty name marks a key given as a number.
struct ParseCase {
  const char* argument;
  const char* name;
  int index;
  Form form;
  long integer;
  float normalised;
};

// Spaces around key and value are trimmed, on matches in any case, and n or N marks a normalised
// value. A key of digits, as in 10=0.25n, becomes an index.
TEST(ParameterArgsTest, SplitsKeyAndReadsEachValueForm) {
  const ParseCase cases[] = {
      {"Voice Buffer=2", "Voice Buffer", -1, Form::integer, 2, 0.0f},
      {" steal notes = ON ", "steal notes", -1, Form::on, 0, 0.0f},
      {"Disable=Off", "Disable", -1, Form::off, 0, 0.0f},
      {"10=0.25n", "", 10, Form::normalised, 0, 0.25f},
      {"0=1N", "", 0, Form::normalised, 0, 1.0f},
      {"CC Number=-3", "CC Number", -1, Form::integer, -3, 0.0f},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.argument);
    const ParameterSetting setting = ParameterArgs::parse(c.argument);
    EXPECT_EQ(setting.name, c.name);
    EXPECT_EQ(setting.index, c.index);
    EXPECT_EQ(setting.form, c.form);
    // Only the field that matches the form is checked, since the others carry no expected value.
    if (c.form == Form::integer) {
      EXPECT_EQ(setting.integer, c.integer);
    }
    if (c.form == Form::normalised) {
      EXPECT_FLOAT_EQ(setting.normalised, c.normalised);
    }
  }
}

// An integer must be whole, so 2.5 without n is refused. inf with n is refused as well, and a key
// with too many digits is out of range as an index.
TEST(ParameterArgsTest, RejectsMalformedArguments) {
  const std::pair<const char*, const char*> cases[] = {
      {"Voice Buffer", "expected NAME=VALUE"},
      {"=2", "no parameter name"},
      {"Sustain=", "no value"},
      {"Sustain=maybe", "'maybe' is not on, off, an integer"},
      {"Voice Buffer=2.5", "'2.5' is not on, off, an integer"},
      {"Sustain=halfn", "not a normalised value"},
      {"Sustain=infn", "not a normalised value"},
      {"99999999999=1", "parameter index out of range"},
  };
  for (const auto& [argument, says] : cases) {
    SCOPED_TRACE(argument);
    expectUsageError([&] { ParameterArgs::parse(argument); }, says);
  }
}

// The positions in this list, 0 to 3, are the indexes findIndex returns.
const std::vector<std::string> kNames = {"CC Number", "Sustain", "Steal Notes", "Voice Buffer"};

// Names match whatever their case. A numeric key is checked against the list size, so 4 is refused
// for four names, and the message gives the range 0 to 3.
TEST(ParameterArgsTest, FindsParametersByNameInAnyCaseOrByIndex) {
  EXPECT_EQ(ParameterArgs::findIndex(ParameterArgs::parse("VOICE BUFFER=2"), kNames), 3);
  EXPECT_EQ(ParameterArgs::findIndex(ParameterArgs::parse("cc number=2"), kNames), 0);
  EXPECT_EQ(ParameterArgs::findIndex(ParameterArgs::parse("2=on"), kNames), 2);
  expectUsageError([] { ParameterArgs::findIndex(ParameterArgs::parse("Voice=2"), kNames); },
                   "no parameter named 'Voice'");
  expectUsageError([] { ParameterArgs::findIndex(ParameterArgs::parse("4=on"), kNames); },
                   "no parameter 4, the plug-in has 0 to 3");
}

struct ValueCase {
  const char* argument;
  const char* parameter;
  float expected;
  const char* error;  // null when the value is accepted
};

// Ranges depend on the parameter. CC Number takes 0 to 127, scaled by about 1/127. Voice Buffer
// takes 1 to 128, scaled as n/128, so 2 gives 0.015625. Steal Notes takes on or off. A normalised
// value within 0n to 1n is accepted even outside a parameter's integer range: 0n passes for Voice
// Buffer, where 0 is refused.
TEST(ParameterArgsTest, NormalisesValuesAsTheParameterTakesThem) {
  const ValueCase cases[] = {
      {"x=64", "CC Number", 64 * 0.007874016f, nullptr},
      {"x=0", "CC Number", 0.0f, nullptr},
      {"x=127", "cc number", 127 * 0.007874016f, nullptr},
      {"x=2", "Voice Buffer", 0.015625f, nullptr},
      {"x=128", "Voice Buffer", 1.0f, nullptr},
      {"x=on", "Steal Notes", 1.0f, nullptr},
      {"x=off", "Steal Notes", 0.0f, nullptr},
      {"x=0.5n", "Steal Notes", 0.5f, nullptr},
      {"x=0n", "Voice Buffer", 0.0f, nullptr},
      {"x=128", "CC Number", 0.0f, "'CC Number' takes 0 to 127"},
      {"x=-1", "CC Number", 0.0f, "'CC Number' takes 0 to 127"},
      {"x=0", "Voice Buffer", 0.0f, "'Voice Buffer' takes 1 to 128"},
      {"x=129", "Voice Buffer", 0.0f, "'Voice Buffer' takes 1 to 128"},
      {"x=1", "Steal Notes", 0.0f, "'Steal Notes' takes on or off"},
      {"x=on", "Voice Buffer", 0.0f, "not on or off"},
      {"x=1.5n", "Steal Notes", 0.0f, "between 0n and 1n"},
      {"x=-0.1n", "Steal Notes", 0.0f, "between 0n and 1n"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " for " + c.parameter);
    const ParameterSetting setting = ParameterArgs::parse(c.argument);
    // A null error marks a value that must be accepted and normalised to the expected float.
    if (c.error == nullptr) {
      EXPECT_FLOAT_EQ(ParameterArgs::normalisedValue(setting, c.parameter), c.expected);
    } else {
      expectUsageError([&] { ParameterArgs::normalisedValue(setting, c.parameter); }, c.error);
    }
  }
}

// The plug-in turns a normalised value back into its integer by scaling and
// rounding to nearest; every integer must come back as itself.
TEST(ParameterArgsTest, IntegerValuesSurviveThePlugInsRounding) {
  // Each of 0 to 127 must come back as itself once scaled by 127 and rounded, so the float may not
  // drift by half a step.
  for (long n = 0; n <= 127; ++n) {
    const float v = ParameterArgs::normalisedValue(ParameterArgs::parse("x=" + std::to_string(n)), "CC Number");
    EXPECT_EQ(std::lrint(v * 127.0f), n);
  }
  // Voice Buffer is scaled by 128 over 1 to 128, so 128 must give exactly 1.0 and every lower
  // value its own step.
  for (long n = 1; n <= 128; ++n) {
    const float v = ParameterArgs::normalisedValue(ParameterArgs::parse("x=" + std::to_string(n)), "Voice Buffer");
    EXPECT_EQ(std::lrint(v * 128.0f), n);
  }
}

}  // namespace
