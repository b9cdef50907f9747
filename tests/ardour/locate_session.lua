-- Opens a session on the running (real-time) Dummy engine, moves the stopped playhead and rolls,
-- and reports what an output parameter of the track's plug-in says after each step.
--   ardour7-lua locate_session.lua <folder> <name> <output label> [step ...]
-- Steps (positions in samples): locate=<pos> (stopped), roll=<from>:<to> (locate to <from>,
-- roll until the playhead passes <to>, stop). After opening and after each step it waits for
-- the engine and prints "RESULT <step> <value * 1e6, rounded>"; "RESULT done" last.

local folder, name, label = arg[1], arg[2], arg[3]

-- Waits for `done` for up to 10 s, then for 0.25 s more: about a dozen blocks of 1024 frames.
local function wait_for (done, what)
  local waited = 0
  while not done () do
    assert (waited < 10, "timed out waiting for " .. what)
    sleep (0.02)
    waited = waited + 0.02
  end
  sleep (0.25)
end

local function locate (pos)
  Session:request_locate (pos, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
  wait_for (function () return Session:transport_sample () == pos and not Session:transport_rolling () end,
    "the locate to " .. pos)
end

-- The session's objects live in here only: they must be gone before the session closes, or the
-- garbage collector destroys the track after the engine, and crashes.
local function play ()
  local track
  for t in Session:get_tracks ():iter () do track = t break end
  assert (track, "the session has no track")
  local insert = track:nth_plugin (0):to_insert ()
  local plugin = insert:plugin (0)
  local output
  for i = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_label (i) == label then output = i end
  end
  assert (output and plugin:parameter_is_output (output), "the plug-in has no output parameter " .. label)

  local function report (step)
    local value = ARDOUR.LuaAPI.get_plugin_insert_param (insert, output, false)
    print (string.format ("RESULT %s %d", step, math.floor (value * 1e6 + 0.5)))
  end

  sleep (0.25)
  report ("opened")
  for i = 4, #arg do
    local key, value = arg[i]:match ("^(%w+)=(.*)$")
    if key == "locate" then
      locate (math.tointeger (tonumber (value)))
      report (arg[i])
    elseif key == "roll" then
      local from, to = value:match ("^(%d+):(%d+)$")
      locate (math.tointeger (tonumber (from)))
      Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
      wait_for (function () return Session:transport_sample () > tonumber (to) end, "the roll past " .. to)
      report (arg[i])
      Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
      wait_for (function () return not Session:transport_rolling () end, "the stop")
    else
      error ("unknown step " .. arg[i])
    end
  end
end

assert (load_session (folder, name), "load_session failed")
play ()
collectgarbage ()
collectgarbage ()
close_session ()
print ("RESULT done")
