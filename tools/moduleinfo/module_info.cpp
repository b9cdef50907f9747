#include "moduleinfo/module_info.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "presets/utf8.h"

namespace riser::moduleinfo {
namespace {

void appendEscape(std::string& out, std::uint32_t codePoint) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(codePoint));
  out += buffer;
}

std::string numberText(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Writes nested values with two-space indents and commas between siblings.
class Writer {
 public:
  std::string take() { return std::move(out_) + "\n"; }

  void beginObject(std::string_view key = {}) { open(key, '{'); }
  void endObject() { close('}'); }
  void beginArray(std::string_view key = {}) { open(key, '['); }
  void endArray() { close(']'); }

  void string(std::string_view key, std::string_view value) { scalar(key, jsonString(value)); }
  void string(std::string_view value) { scalar({}, jsonString(value)); }
  void integer(std::string_view key, long long value) { scalar(key, std::to_string(value)); }
  void number(std::string_view key, double value) { scalar(key, numberText(value)); }
  void boolean(std::string_view key, bool value) { scalar(key, value ? "true" : "false"); }

 private:
  void item(std::string_view key) {
    if (!firstInLevel_.empty()) {
      if (!firstInLevel_.back()) out_ += ',';
      firstInLevel_.back() = false;
      out_ += '\n';
      out_.append(2 * firstInLevel_.size(), ' ');
    }
    if (!key.empty()) {
      out_ += jsonString(key);
      out_ += ": ";
    }
  }
  void scalar(std::string_view key, const std::string& text) {
    item(key);
    out_ += text;
  }
  void open(std::string_view key, char bracket) {
    item(key);
    out_ += bracket;
    firstInLevel_.push_back(true);
  }
  void close(char bracket) {
    const bool empty = firstInLevel_.back();
    firstInLevel_.pop_back();
    if (!empty) {
      out_ += '\n';
      out_.append(2 * firstInLevel_.size(), ' ');
    }
    out_ += bracket;
  }

  std::string out_;
  std::vector<bool> firstInLevel_;
};

}  // namespace

std::string jsonString(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<std::uint8_t>(utf8[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            appendEscape(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::size_t length = decodeUtf8(utf8, i, codePoint);
    if (length == 0) {
      appendEscape(out, 0xFFFD);
      ++i;
    } else if (codePoint == 0x2028 || codePoint == 0x2029) {
      appendEscape(out, codePoint);
      i += length;
    } else {
      out.append(utf8.substr(i, length));
      i += length;
    }
  }
  out += '"';
  return out;
}

std::vector<std::string> splitSubCategories(std::string_view subCategories) {
  std::vector<std::string> parts;
  while (!subCategories.empty()) {
    const std::size_t bar = subCategories.find('|');
    const std::string_view part = subCategories.substr(0, bar);
    if (!part.empty()) parts.emplace_back(part);
    if (bar == std::string_view::npos) break;
    subCategories.remove_prefix(bar + 1);
  }
  return parts;
}

std::string moduleInfoJson(const ModuleInfo& info) {
  Writer w;
  w.beginObject();
  w.string("Name", info.name);
  w.string("Version", info.version);
  w.beginObject("Factory Info");
  w.string("Vendor", info.factory.vendor);
  w.string("URL", info.factory.url);
  w.string("E-Mail", info.factory.email);
  w.beginObject("Flags");
  for (const FactoryFlagName& flag : kFactoryFlagNames) w.boolean(flag.name, (info.factory.flags & flag.bit) != 0);
  w.endObject();
  w.endObject();
  w.beginArray("Compatibility");
  w.endArray();
  w.beginArray("Classes");
  for (const ClassEntry& c : info.classes) {
    w.beginObject();
    w.string("CID", c.cid);
    w.string("Category", c.category);
    w.string("Name", c.name);
    w.string("Vendor", c.vendor);
    w.string("Version", c.version);
    // The key as the format's own reader spells it; it rejects any other spelling.
    w.string("SDKVersion", c.sdkVersion);
    w.beginArray("Sub Categories");
    for (const std::string& sub : c.subCategories) w.string(sub);
    w.endArray();
    w.integer("Class Flags", c.classFlags);
    w.integer("Cardinality", c.cardinality);
    w.beginArray("Snapshots");
    for (const SnapshotEntry& s : c.snapshots) {
      w.beginObject();
      w.number("Scale Factor", s.scaleFactor);
      w.string("Path", s.path);
      w.endObject();
    }
    w.endArray();
    w.endObject();
  }
  w.endArray();
  w.endObject();
  return w.take();
}

}  // namespace riser::moduleinfo
