// The plug-in's URI and the keys of its saved state.
#pragma once

namespace PluginUris {

#define VELTANE_LV2_URI "https://veltane.example/lv2/veltane"

inline constexpr char kPlugin[] = VELTANE_LV2_URI;
// Its UI: the editor, embedded in the host's X11 window.
inline constexpr char kUi[] = VELTANE_LV2_URI "#ui";
// The whole bank: the 128 preset records, the same bytes as the VST bank chunk.
inline constexpr char kBank[] = VELTANE_LV2_URI "#bank";
// The current preset's number, 0-127.
inline constexpr char kCurrentPreset[] = VELTANE_LV2_URI "#currentPreset";

#undef VELTANE_LV2_URI

}  // namespace PluginUris
