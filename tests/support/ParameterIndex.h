// The plug-in's parameter indexes as a host numbers them, for tests that
// drive the module only through its effect record.
#pragma once

enum Param {
  CcNumber = 0,
  Sustain,
  Disable,
  Invert,
  Panic,
  Steal,
  Through,
  Presets,
  SustainOffOnChange,
  Piano,
  Voices,
  Restrike,
  ChannelPedals,
  Sostenuto,
  SostenutoCc
};
