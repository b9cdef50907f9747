-- Makes a session as a user would: a MIDI track with the plug-in, then optionally a preset loaded
-- from the plug-in's preset list, automation lanes in Play and a MIDI processor before the
-- plug-in; saves it with a session range, which ardour7-export needs.
--   ardour7-lua make_session.lua <folder> <name> <class id> <end sample> [option ...]
-- Options (positions in samples at 48 kHz, values normalized):
--   preset=<file stem>               load that .vstpreset of the plug-in's preset folder
--   listed=<file stem>               report whether the preset list holds that .vstpreset
--   lane=<label>:<pos>=<value>,...   the lane of the parameter with that label
--   cc120=<pos>,...                  CC 120 from a MIDI processor before the plug-in
-- Prints "RESULT ..." lines and "RESULT done" last.

local folder, name, uid, last = arg[1], arg[2], arg[3], math.tointeger (tonumber (arg[4]))
assert (folder and name and uid and last, "usage: make_session.lua <folder> <name> <class id> <end sample> ...")
local rate = 48000

-- Fills the lane of `control` from "<pos>=<value>,..." and plays it; reports the lane as stored.
local function play_lane (control, points)
  local list = control:alist ()
  list:clear_list ()
  for pos, value in points:gmatch ("(%d+)=([%d.]+)") do
    list:add (Temporal.timepos_t (math.tointeger (tonumber (pos))), tonumber (value), false, false)
  end
  control:set_automation_state (ARDOUR.AutoState.Play)
  local stored = {}
  for event in list:events ():iter () do
    stored[#stored + 1] = string.format ("%d=%g", event.when:samples (), event.value)
  end
  return table.concat (stored, ",")
end

local function control_of (processor_insert, index)
  return processor_insert:to_automatable ():automation_control (
    Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, index), false)
end

-- Everything that holds the session's objects lives in here: they must be gone before the
-- session closes, or the garbage collector destroys the track after the engine, and crashes.
local function make ()
  local info = ARDOUR.LuaAPI.new_plugin_info (uid, ARDOUR.PluginType.VST3)
  assert (not info:isnil (), "Ardour does not know the plug-in " .. uid .. " (not indexed?)")
  local track = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
    ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, info, nil, nil, 1, "Riser",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front ()
  local instrument = track:nth_plugin (0)
  assert (not instrument:isnil (), "the track has no plug-in")
  local insert = instrument:to_insert ()
  local plugin = insert:plugin (0)

  local function parameter_index (label)
    for i = 0, plugin:parameter_count () - 1 do
      if plugin:parameter_label (i) == label then return i end
    end
    error ("the plug-in has no parameter " .. label)
  end

  for i = 5, #arg do
    local key, value = arg[i]:match ("^(%w+)=(.*)$")
    if key == "preset" or key == "listed" then
      -- Ardour names a .vstpreset of the plug-in's folders "VST3-S:<class id>:<file stem>".
      local record = plugin:preset_by_uri ("VST3-S:" .. uid .. ":" .. value)
      if key == "listed" then
        print ("RESULT listed " .. (record and record.label or ("(none) " .. value)))
      else
        assert (record, "the preset list has no " .. value)
        assert (plugin:load_preset (record), "loading the preset " .. value .. " failed")
        print ("RESULT loaded " .. record.label)
      end
    elseif key == "lane" then
      local label, points = value:match ("^([^:]+):(.*)$")
      print ("RESULT lane " .. label .. " " .. play_lane (control_of (insert, parameter_index (label)), points))
    elseif key == "cc120" then
      -- The sender (cc120_sender.lua in ~/.config/ardour7/scripts) sends CC 120 where its lane
      -- rises; a pulse of 0.1 s for each position.
      local sender = ARDOUR.LuaAPI.new_luaproc (Session, "CC 120 where the lane rises")
      assert (not sender:isnil (), "no CC 120 sender script")
      assert (track:add_processor_by_index (sender, 0, nil, true) == 0, "the CC 120 sender could not be added")
      local points = "0=0"
      for pos in value:gmatch ("%d+") do
        points = points .. string.format (",%d=1,%d=0", tonumber (pos), tonumber (pos) + rate // 10)
      end
      print ("RESULT cc120 " .. play_lane (control_of (sender:to_insert (), 0), points))
    else
      error ("unknown option " .. arg[i])
    end
  end
end

assert (create_session (folder, name, rate), "create_session failed")
make ()
collectgarbage ()
collectgarbage ()
Session:save_state ("", false, false, false, false, false)
close_session ()

-- Lua cannot add the session range: it goes into the saved file (positions "a<superclock>",
-- 282240000 superclock ticks a second).
local file_name = folder .. "/" .. name .. ".ardour"
local file = assert (io.open (file_name, "r"))
local xml = file:read ("a")
file:close ()
local range = string.format ('<Locations>\n    <Location id="1000000000" name="session" start="a0" end="a%d" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>\n  </Locations>',
  last * (282240000 // rate))
local replaced
xml, replaced = xml:gsub ("<Locations/>", range, 1)
assert (replaced == 1, "the saved session has no empty <Locations/>")
file = assert (io.open (file_name, "w"))
file:write (xml)
file:close ()
print ("RESULT done")
