/*
 * Edits a short UTF-8 string by whole code points. The caret is a byte offset that moves only
 * between code point starts, and while everything is selected the next edit replaces or clears the
 * text and a caret key drops the selection.
 */
#include "editor/text_field.h"

#include <cstdint>

#include "presets/utf8.h"

namespace riser {
namespace {

// Continuation bytes have the bit pattern 10xxxxxx: in "é" (C3 A9) only A9 matches.
bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u; }

std::size_t previousStart(const std::string& text, std::size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && isContinuation(text[at])) --at;
  return at;
}

std::size_t nextStart(const std::string& text, std::size_t at) {
  if (at >= text.size()) return text.size();
  ++at;
  while (at < text.size() && isContinuation(text[at])) ++at;
  return at;
}

}  // namespace

TextField::TextField(std::string_view text) : text_(text) {
  if (text_.size() > kMaxBytes) {
    // If byte 64 is the second half of a two-byte character, the cut moves back to 63 and drops
    // that character whole.
    std::size_t end = kMaxBytes;
    while (end > 0 && isContinuation(text_[end])) --end;
    text_.resize(end);
  }
  caret_ = text_.size();
}

bool TextField::apply(const KeyStroke& press) {
  if (press.shortcut) return false;
  switch (press.key) {
    case EditKey::character:
      if (!isTypedCharacter(press.character)) return false;
      insert(press.character);
      return true;
    case EditKey::backspace: erase(false); return true;
    case EditKey::deleteForward: erase(true); return true;
    case EditKey::left:
      // A selection collapses to its start, as in the system's fields.
      caret_ = allSelected_ ? 0 : previousStart(text_, caret_);
      allSelected_ = false;
      return true;
    case EditKey::right:
      caret_ = allSelected_ ? text_.size() : nextStart(text_, caret_);
      allSelected_ = false;
      return true;
    case EditKey::home:
      caret_ = 0;
      allSelected_ = false;
      return true;
    case EditKey::end:
      caret_ = text_.size();
      allSelected_ = false;
      return true;
    case EditKey::none:
    case EditKey::enter:
    case EditKey::escape: return false;
  }
  return false;
}

void TextField::erase(bool forward) {
  if (allSelected_) {
    text_.clear();
    caret_ = 0;
    allSelected_ = false;
    return;
  }
  // At either end of the text both offsets are equal, so nothing is erased.
  const std::size_t from = forward ? caret_ : previousStart(text_, caret_);
  const std::size_t to = forward ? nextStart(text_, caret_) : caret_;
  text_.erase(from, to - from);
  caret_ = from;
}

void TextField::insert(char32_t c) {
  if (allSelected_) {
    text_.clear();
    caret_ = 0;
    allSelected_ = false;
  }
  std::string bytes;
  appendUtf8(bytes, static_cast<std::uint32_t>(c));
  // The limit is checked after a selection is cleared, so replacing a full field works. A
  // character that would not fit whole is dropped, though apply still reports the key as used.
  if (text_.size() + bytes.size() > kMaxBytes) return;
  text_.insert(caret_, bytes);
  caret_ += bytes.size();
}

}  // namespace riser
