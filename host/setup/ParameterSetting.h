// One --set argument, read but not yet matched to the plug-in's parameters.
#pragma once

#include <string>

struct ParameterSetting {
  enum class Form { on, off, integer, normalised };

  std::string argument;  // as written, for messages
  std::string name;      // the parameter's name; empty when given by index
  int index = -1;        // the parameter's index when given by index
  Form form = Form::off;
  long integer = 0;         // Form::integer
  float normalised = 0.0f;  // Form::normalised
};
