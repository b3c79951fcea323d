-- Run by ardour-parameters.sh in ardour7-lua: a session on the Dummy
-- backend, a MIDI track, the LV2 plug-in on it by its URI; prints each
-- control input as "param<TAB>name<TAB>lower<TAB>upper<TAB>value", then the
-- voice buffer as read back after setting it to 12 ("set<TAB>value").
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy backend")
local session = create_session(os.getenv("VELTANE_SESSION_DIR"), "veltane", 48000)
assert(session, "no session")
local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local tracks = session:new_midi_track(midi, midi, false, ARDOUR.PluginInfo(), nil, nil, 1, "midi",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
assert(tracks:size() == 1, "no MIDI track")
local track = tracks:front()
local processor = ARDOUR.LuaAPI.new_plugin(session, os.getenv("VELTANE_LV2_URI"), ARDOUR.PluginType.LV2, "")
assert(not processor:isnil(), "the plug-in is not found")
assert(track:add_processor_by_index(processor, 0, nil, true) == 0, "the track refused the plug-in")
local insert = processor:to_plugininsert()
local plugin = insert:plugin(0)

local inputs = 0
local voiceBuffer = nil
for port = 0, plugin:parameter_count() - 1 do
  if plugin:parameter_is_control(port) and plugin:parameter_is_input(port) then
    local _, described = plugin:get_parameter_descriptor(port, ARDOUR.ParameterDescriptor())
    local d = described[2]
    local value = ARDOUR.LuaAPI.get_plugin_insert_param(insert, inputs, true)
    print(string.format("param\t%s\t%g\t%g\t%g", d.label, d.lower, d.upper, value))
    if d.label == "Voice Buffer" then voiceBuffer = inputs end
    inputs = inputs + 1
  end
end
assert(voiceBuffer, "no Voice Buffer parameter")
assert(ARDOUR.LuaAPI.set_plugin_insert_param(insert, voiceBuffer, 12), "Voice Buffer was not set")
print(string.format("set\t%g", ARDOUR.LuaAPI.get_plugin_insert_param(insert, voiceBuffer, true)))
session:save_state("", false, false, false, false, false)
close_session()
