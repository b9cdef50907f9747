#pragma once
// X key events as the editor's text field takes them.

#include "editor/key_stroke.h"

namespace riser {

/// The press of a keysym (as XLookupString gives it, Shift and Num Lock applied) with the
/// event's modifier state: the editing keys, Latin-1 and Unicode keysyms and the keypad's
/// digits and signs as characters; Control or Alt (Mod1) make it a shortcut.
KeyStroke keyStrokeFromKeysym(unsigned long keysym, unsigned state);

}  // namespace riser
