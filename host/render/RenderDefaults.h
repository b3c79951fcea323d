// Where a render starts: settings that keep everything of a file but what
// the pedals do to its notes. "Midi Through" on, each channel its own
// pedals, the sostenuto pedal, re-strikes as a piano's, all 128 voices and
// no stealing, in every preset, so that a program change in the file finds
// them too. `--plugin-defaults` starts from the plug-in's own instead; a
// loaded bank or program and `--set` come after either.
#pragma once

#include "host/render/RenderReport.h"

class HostedPlugin;

namespace RenderDefaults {

// Sets every preset of a fresh instance up, then selects the first preset
// again. A plug-in without one of the parameters is left as it is there.
void apply(HostedPlugin& plugin);

// The settings an instance has, for the summaries: each parameter's name and
// display text, in index order.
RenderSettings settingsOf(const HostedPlugin& plugin);

}  // namespace RenderDefaults
