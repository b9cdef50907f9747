-- Opens a session and saves it again, as a user does who opens an old project and saves it.
--   ardour7-lua resave_session.lua <folder> <name>
local folder, name = arg[1], arg[2]
assert (load_session (folder, name), "load_session failed")
sleep (0.2)
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("RESULT done")
