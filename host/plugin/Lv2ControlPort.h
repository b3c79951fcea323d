// A control input port of an LV2 plug-in as the bridge shows it to a host: a
// VST parameter, with a normalised value from 0 to 1 and a display text. A
// port named as a parameter of the core's table, and of its kind (a number
// or a switch), converts by that parameter's rules, so that a twin's
// parameters read exactly as the VST module's do; any other port spans its
// range linearly.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Lv2ControlPort {
  uint32_t index = 0;
  std::string symbol;
  std::string name;
  float minimum = 0.0f;
  float maximum = 1.0f;
  float defaultValue = 0.0f;
  bool integer = false;
  bool toggled = false;
  bool trigger = false;  // back to its default after every run
  std::vector<std::pair<float, std::string>> scalePoints;
  int32_t tableRow = -1;    // the core's parameter it converts as, or -1
  int32_t reportPort = -1;  // the output port that shows its value now, or -1

  // The port value a normalised value stands for, within the port's range.
  float portValue(float normalised) const;
  // The normalised value of a port value, as the VST parameter reads.
  float normalised(float portValue) const;
  // The value as a host shows it: a scale point's label, else the number.
  std::string display(float portValue) const;
};

// The row of the core's parameter table that a port converts as: the one
// with the port's name, when the row is a switch for a toggled port and a
// number for an integer one; -1 otherwise.
int32_t tableRowFor(const Lv2ControlPort& port);
