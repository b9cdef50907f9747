#pragma once
// 'text' for messages. Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + string.

#include <string>
#include <string_view>

namespace riser::cli {

inline std::string inQuotes(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 2);
  s += '\'';
  s.append(text);
  s += '\'';
  return s;
}

}  // namespace riser::cli
