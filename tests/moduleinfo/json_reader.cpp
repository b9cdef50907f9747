/*
 * Turns JSON text into a tree of JsonValue by recursive descent. parseJson makes a Parser for one
 * call; its document method parses a single value and refuses any text left after it. parseValue
 * picks a branch from the first character, and the object and array branches call it again for
 * what they contain. The parsing methods share one read position that only moves forward, and they
 * signal failure by returning false with a message stored, which document joins with the offset
 * where reading stopped.
 */
#include "json_reader.h"

#include "host/text.h"

#include <cstdint>
#include <cstdlib>

namespace riser::test {

// Searches in file order, so the first of several equal keys wins. The pointer leads into this
// object's members and is valid only as long as they are.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.first);
  return names;
}

namespace {

// Good for a single document call, since the position is not reset. It holds only a view, so the
// text must outlive it.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> document(std::string& error) {
    JsonValue value;
    skipSpace();
    if (!parseValue(value, 0)) {
      error = error_ + " at offset " + std::to_string(at_);
      return std::nullopt;
    }
    skipSpace();
    // For "1 2" the number ends at offset 1, the space is skipped, and the leftover is reported at
    // offset 2.
    if (at_ != text_.size()) {
      error = "text after the value at offset " + std::to_string(at_);
      return std::nullopt;
    }
    return value;
  }

 private:
  // Returns false so that a caller can record the message and leave in one statement. A later call
  // replaces the message.
  bool fail(const char* why) {
    error_ = why;
    return false;
  }
  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  // Moves the position only on a full match, so a failed try leaves it in place for the next one.
  // Near the end substr gives a shorter piece, which can't match.
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // Expects a freshly built value: the branches for false and null rely on its defaults. The depth
  // starts at 0 and grows by one per object or array, and the limit keeps hostile or broken
  // nesting from exhausting the stack.
  bool parseValue(JsonValue& value, int depth) {
    if (depth > 64) return fail("nested too deeply");
    if (at_ >= text_.size()) return fail("value expected");
    const char c = text_[at_];
    if (c == '{') return parseObject(value, depth);
    if (c == '[') return parseArray(value, depth);
    if (c == '"') {
      value.kind = JsonValue::Kind::string;
      return parseString(value.text);
    }
    if (literal("true")) {
      value.kind = JsonValue::Kind::boolean;
      value.boolean = true;
      return true;
    }
    if (literal("false")) {
      value.kind = JsonValue::Kind::boolean;
      return true;
    }
    if (literal("null")) return true;
    // Whatever starts none of the other kinds ends up here, so a stray character is reported as
    // "value expected".
    return parseNumber(value);
  }

  bool parseObject(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::object;
    ++at_;
    skipSpace();
    // The empty object is handled before the loop, because the loop demands a key on each pass.
    // That is also what refuses a trailing comma, as in {"a":1,}.
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      skipSpace();
      std::string key;
      if (at_ >= text_.size() || text_[at_] != '"') return fail("key expected");
      if (!parseString(key)) return false;
      skipSpace();
      if (at_ >= text_.size() || text_[at_] != ':') return fail("':' expected");
      ++at_;
      skipSpace();
      JsonValue member;
      if (!parseValue(member, depth + 1)) return false;
      // Repeated keys are all kept, in file order.
      value.members.emplace_back(std::move(key), std::move(member));
      skipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
        return true;
      }
      return fail("',' or '}' expected");
    }
  }

  bool parseArray(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::array;
    ++at_;
    skipSpace();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      skipSpace();
      JsonValue item;
      // In "[1,]" the bracket after the comma reaches parseValue, which fails at offset 3, so a
      // trailing comma is refused here too.
      if (!parseValue(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      skipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
        return true;
      }
      return fail("',' or ']' expected");
    }
  }

  // Starts just after the u and shifts in four bits per digit: 20ac gives 0x2, 0x20, 0x20A, then
  // 0x20AC.
  bool hex4(std::uint32_t& unit) {
    if (at_ + 4 > text_.size()) return fail("short \\u escape");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      unit <<= 4;
      if (c >= '0' && c <= '9') unit |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') unit |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') unit |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return fail("bad hex digit in \\u escape");
    }
    return true;
  }



  bool parseString(std::string& out) {
    ++at_;  // the opening quote
    for (;;) {
      if (at_ >= text_.size()) return fail("unterminated string");
      // Read as unsigned, so that UTF-8 bytes from 0x80 up don't compare as negative and get taken
      // for control characters.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return fail("unescaped control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) return fail("unterminated escape");
      const char e = text_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t unit = 0;
          if (!hex4(unit)) return false;
          if (unit >= 0xD800 && unit < 0xDC00) {
            std::uint32_t low = 0;
            if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low >= 0xE000) return fail("unpaired surrogate");
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          } else if (unit >= 0xDC00 && unit < 0xE000) {
            return fail("unpaired surrogate");
          }
          riser::host::appendUtf8(out, unit);
          break;
        }
        default:
          return fail("unknown escape");
      }
    }
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  bool parseNumber(JsonValue& value) {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // A leading zero ends the integer part. In "01" the number is 0 and the 1 is left for the
    // caller to refuse.
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (digits() == 0) {
      return fail("value expected");
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) return fail("digits expected after '.'");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) return fail("digits expected in the exponent");
    }
    value.kind = JsonValue::Kind::number;
    // strtod needs a terminated string, which a view doesn't promise, so the checked span is
    // copied first.
    value.number = std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
    return true;
  }

  std::string_view text_;
  // Never goes past text_.size(), which the substr call in literal depends on.
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

std::optional<JsonValue> parseJson(std::string_view text, std::string& error) { return Parser(text).document(error); }

}  // namespace riser::test
