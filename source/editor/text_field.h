#pragma once
// The text of a one-line field being typed in: UTF-8, a caret between code points, and the
// selection of the whole text that a field starts with (the first key typed replaces it).

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/key_stroke.h"

namespace riser {

class TextField {
 public:
  /// The longest text the field holds, in bytes; typing stops there.
  static constexpr std::size_t kMaxBytes = 64;

  /// A field holding `text` (cut to kMaxBytes at a code point), all of it selected, the caret
  /// at its end.
  explicit TextField(std::string_view text = {});

  /// Applies an editing key or a typed character; false for a key the field has no use for
  /// (none, Enter, Escape and shortcuts are the caller's).
  bool apply(const KeyStroke& press);

  const std::string& text() const { return text_; }
  /// The caret's byte offset into the text, always at a code point's start or at the end.
  std::size_t caret() const { return caret_; }
  bool allSelected() const { return allSelected_; }

 private:
  void erase(bool forward);
  void insert(char32_t c);

  std::string text_;
  std::size_t caret_ = 0;
  bool allSelected_ = true;
};

}  // namespace riser
