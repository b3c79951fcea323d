-- Run by ardour-render.sh in ardour7-lua: the MIDI file VELTANE_INPUT as a
-- region on a MIDI track of a Dummy-backend session, bounced through the LV2
-- plug-in (a fresh instance, its own defaults); the notes of the bounced
-- region are compared with those of VELTANE_EXPECTED, the VST module's render
-- of the same file.
--
-- A MIDI region cannot be made from a file here without the editor, so the
-- session gets an empty bounced region first, is saved and closed, the
-- region's source file is replaced by the input (its "Empty" flag dropped in
-- the session file) and the session is opened again.
io.stdout:setvbuf("no")
local dir, name = os.getenv("VELTANE_SESSION_DIR"), "veltane"
local seconds = 4
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy backend")
local session = create_session(dir, name, 48000)
assert(session, "no session")
local rate = session:sample_rate()
local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local tracks = session:new_midi_track(midi, midi, false, ARDOUR.PluginInfo(), nil, nil, 1, "midi",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
assert(tracks:size() == 1, "no MIDI track")
local track = tracks:front():to_track()
local processor = ARDOUR.LuaAPI.new_plugin(session, os.getenv("VELTANE_LV2_URI"), ARDOUR.PluginType.LV2, "")
assert(not processor:isnil(), "the plug-in is not found")
assert(track:add_processor_by_index(processor, 0, nil, true) == 0, "the track refused the plug-in")
local empty = track:bounce_range(0, seconds * rate, ARDOUR.InterThreadInfo(), track:main_outs(), false, "input")
assert(not empty:isnil(), "no empty region")
track:playlist():add_region(empty, Temporal.timepos_t(0), 1, false, 0, 0, false)
session:save_state("", false, false, false, false, false)
close_session()

local function slurp(path)
  local f = assert(io.open(path, "rb"))
  local data = f:read("a")
  f:close()
  return data
end
local function spill(path, data)
  local f = assert(io.open(path, "wb"))
  f:write(data)
  f:close()
end
local folder = dir:match("([^/]+)/*$")
spill(dir .. "/interchange/" .. folder .. "/midifiles/input-1.mid", slurp(os.getenv("VELTANE_INPUT")))
local xml, flagged = slurp(dir .. "/" .. name .. ".ardour"):gsub('(<Source name="input%-1%.mid"[^>]-flags="[^"]-),Empty"', '%1"')
assert(flagged == 1, "the session file does not name the empty source input-1.mid")
spill(dir .. "/" .. name .. ".ardour", xml)

session = load_session(dir, name)
assert(session, "the session does not open again")
local route = session:route_by_name("midi")
assert(not route:isnil(), "no MIDI track after reopening")
track = route:to_track()
assert(track:playlist():n_regions() == 1, "the region is gone")
local plugin = track:nth_plugin(0)
assert(not plugin:isnil() and plugin:name() == "Veltane", "the plug-in is gone")
local bounced = track:bounce_range(0, seconds * rate, ARDOUR.InterThreadInfo(), plugin, true, "veltane")
assert(not bounced:isnil(), "the bounce through the plug-in made no region")

-- Notes as "pitch start end", in quarter notes (exact binary fractions for
-- the ticks used here).
local function beats(b)
  local whole, ticks = b:str():match("^(%-?%d+):(%d+)$")
  assert(whole, "unreadable beat time " .. b:str())
  return tonumber(whole) + tonumber(ticks) / 1920  -- Ardour's ticks a quarter note
end
local got = {}
for note in ARDOUR.LuaAPI.note_list(bounced:to_midiregion():model()):iter() do
  local start = beats(note:time())
  got[#got + 1] = string.format("%d %.4f %.4f", note:note(), start, start + beats(note:length()))
end

-- The expected file: one track of note-ons, note-offs and controllers.
local function notes_of_smf(data)
  local ppq = string.unpack(">I2", data, 13)
  local size = string.unpack(">I4", data, 19)
  local pos, stop, now, status = 23, 23 + size, 0, 0
  local sounding, notes = {}, {}
  while pos < stop do
    local delta = 0
    repeat
      local byte = data:byte(pos)
      delta, pos = delta * 128 + (byte & 0x7f), pos + 1
    until byte < 0x80
    now = now + delta
    if data:byte(pos) >= 0x80 then status, pos = data:byte(pos), pos + 1 end
    if status == 0xff or status == 0xf0 or status == 0xf7 then
      if status == 0xff then pos = pos + 1 end
      local length = 0
      repeat
        local byte = data:byte(pos)
        length, pos = length * 128 + (byte & 0x7f), pos + 1
      until byte < 0x80
      pos = pos + length
    else
      local kind, key, velocity = status & 0xf0, data:byte(pos), data:byte(pos + 1)
      pos = pos + ((kind == 0xc0 or kind == 0xd0) and 1 or 2)
      if kind == 0x90 and velocity > 0 then
        sounding[key] = now
      elseif (kind == 0x80 or kind == 0x90) and sounding[key] then
        notes[#notes + 1] = string.format("%d %.4f %.4f", key, sounding[key] / ppq, now / ppq)
        sounding[key] = nil
      end
    end
  end
  return notes
end
local want = notes_of_smf(slurp(os.getenv("VELTANE_EXPECTED")))
table.sort(got)
table.sort(want)
for _, n in ipairs(got) do print("ardour\t" .. n) end
for _, n in ipairs(want) do print("vst\t" .. n) end
-- Closing the reopened session never returns in Ardour 7.3; nothing of it
-- is kept, so the interpreter ends here.
os.exit(0)
