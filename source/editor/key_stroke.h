#pragma once
// A key press as the editor's text field takes it, from whichever path it came: the host's
// IPlugView::onKeyDown, or the window's own key events while the field has the focus.

#include <cstdint>

namespace riser {

enum class EditKey { none, character, backspace, deleteForward, left, right, home, end, enter, escape };

struct KeyStroke {
  EditKey key = EditKey::none;
  char32_t character = 0;  // for EditKey::character: a printable code point
  /// Control, Alt or Command was held: the press is a shortcut, which the field leaves alone.
  bool shortcut = false;

  bool operator==(const KeyStroke&) const = default;
};

/// Whether a code point can be typed into the field: printable, not a control character, not a
/// surrogate half and within Unicode.
constexpr bool isTypedCharacter(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// The virtual key codes and modifiers of IPlugView::onKeyDown, as the SDK's keycodes.h numbers
// them (that header is not in every copy of the SDK).
inline constexpr std::int16_t kVstKeyBack = 1;
inline constexpr std::int16_t kVstKeyReturn = 4;
inline constexpr std::int16_t kVstKeyEscape = 6;
inline constexpr std::int16_t kVstKeySpace = 7;
inline constexpr std::int16_t kVstKeyEnd = 9;
inline constexpr std::int16_t kVstKeyHome = 10;
inline constexpr std::int16_t kVstKeyLeft = 11;
inline constexpr std::int16_t kVstKeyRight = 13;
inline constexpr std::int16_t kVstKeyEnter = 19;
inline constexpr std::int16_t kVstKeyDelete = 22;
inline constexpr std::int16_t kVstModifierAlternate = 1 << 1;
inline constexpr std::int16_t kVstModifierCommand = 1 << 2;
inline constexpr std::int16_t kVstModifierControl = 1 << 3;

/// The press of IPlugView::onKeyDown (key, keyCode, modifiers): a virtual key code names an
/// editing key; otherwise the UTF-16 character is typed (a surrogate half, which cannot stand
/// alone, is none).
KeyStroke keyStrokeFromVst(char16_t key, std::int16_t keyCode, std::int16_t modifiers);

}  // namespace riser
