#include "editor/key_stroke.h"

namespace riser {

KeyStroke keyStrokeFromVst(char16_t key, std::int16_t keyCode, std::int16_t modifiers) {
  KeyStroke press;
  press.shortcut = (modifiers & (kVstModifierAlternate | kVstModifierCommand | kVstModifierControl)) != 0;
  switch (keyCode) {
    case kVstKeyBack: press.key = EditKey::backspace; return press;
    case kVstKeyDelete: press.key = EditKey::deleteForward; return press;
    case kVstKeyLeft: press.key = EditKey::left; return press;
    case kVstKeyRight: press.key = EditKey::right; return press;
    case kVstKeyHome: press.key = EditKey::home; return press;
    case kVstKeyEnd: press.key = EditKey::end; return press;
    case kVstKeyReturn:
    case kVstKeyEnter: press.key = EditKey::enter; return press;
    case kVstKeyEscape: press.key = EditKey::escape; return press;
    // Hosts send the space bar as a key code with or without its character.
    case kVstKeySpace: key = u' '; break;
    default: break;
  }
  if (keyCode != 0 && keyCode != kVstKeySpace) return press;  // a key the field has no use for
  if (!isTypedCharacter(key)) return press;
  press.key = EditKey::character;
  press.character = key;
  return press;
}

}  // namespace riser
