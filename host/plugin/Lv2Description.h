// What the bridge knows of an LV2 plug-in from its bundle's Turtle: who it
// is, its ports and how each is connected, and what it offers beyond them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/plugin/Lv2ControlPort.h"
#include "host/plugin/Lv2Twin.h"

struct Lv2Description {
  static constexpr uint32_t kNoPort = UINT32_MAX;

  std::string uri;
  std::string bundle;  // the path it was opened with
  std::string name;    // doap:name
  std::string author;  // the maintainer's name
  int minorVersion = 0;
  int microVersion = 0;
  const Lv2Twin* twin = nullptr;

  uint32_t portCount = 0;
  uint32_t midiIn = kNoPort;   // the atom sequence that takes MIDI
  uint32_t midiOut = kNoPort;  // the atom sequence MIDI comes out of, if any
  uint32_t outputBytes = 0;    // the room the output sequence asks for
  // The control inputs, in port order: the host's parameters.
  std::vector<Lv2ControlPort> parameters;
  // Every control port's value before the first run, by port index: an
  // input's default; an output that shows an input's value starts with that
  // input's default, any other with its own default or minimum.
  std::vector<float> initialControls;
  std::vector<bool> isControl;  // by port index
  // The output that shows the current program (counted from 1), and how many
  // programs there are; kNoPort and 0 without programs.
  uint32_t programPort = kNoPort;
  float firstProgram = 1.0f;  // the port's value for the first program
  int32_t programCount = 0;
  bool hasState = false;  // offers the state interface
};
