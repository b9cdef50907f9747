#pragma once
// A small strict JSON reader for tests: reads back what the module info writer wrote, without
// sharing any of its code.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace riser::test {

struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0.0;
  std::string text;                                         // a string, as UTF-8
  std::vector<JsonValue> items;                             // an array
  std::vector<std::pair<std::string, JsonValue>> members;   // an object, in file order

  /// The member named `key` of an object; null when there is none (or this is no object).
  const JsonValue* find(std::string_view key) const;
  /// The keys of an object, in file order.
  std::vector<std::string> keys() const;
};

/// The value of a whole JSON text (RFC 8259: no comments, no trailing commas); none with `error`
/// set for anything else.
std::optional<JsonValue> parseJson(std::string_view text, std::string& error);

}  // namespace riser::test
