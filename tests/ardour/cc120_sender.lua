ardour {
	["type"]    = "dsp",
	name        = "CC 120 where the lane rises",
	category    = "Utility",
	license     = "GPL-3.0-or-later",
	description = [[Passes MIDI through and adds CC 120 (all sound off) where its Send parameter rises.]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_params ()
	return { { ["type"] = "input", name = "Send", min = 0, max = 1, default = 0, toggled = true } }
end

local last = 0

-- Ardour runs a Lua processor in pieces split near its lane's points: the CC goes out at the first
-- frame of the piece where the lane has risen, within a few milliseconds of the lane's point.
function dsp_run (_, _, _)
	local n = 0
	for _, event in pairs (midiin) do
		n = n + 1
		midiout[n] = event
	end
	local send = CtrlPorts:array ()[1]
	if send >= 0.5 and last < 0.5 then
		midiout[n + 1] = { time = 1, data = { 0xB0, 120, 0 } }
	end
	last = send
end
