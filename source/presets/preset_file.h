#pragma once
// Preset files: one preset blob per file, read with a size limit and saved atomically.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <span>
#include <string>
#include <vector>

#include "identity/identity.h"
#include "os/file_operations.h"
#include "presets/preset_data.h"

namespace riser {

inline constexpr char kPresetExtension[] = "." ASCENTRA_PRESET_EXTENSION;
/// The VST 3 preset container, which hosts write and read, and our factory bank comes in too.
inline constexpr char kVstPresetExtension[] = ".vstpreset";
/// Larger .vstpreset files are no presets of ours: their states and metadata are a few
/// kilobytes, their controller state at most a preset blob.
inline constexpr std::size_t kMaxVstPresetFileSize = 1 << 20;

/// Temporary names one save tries before it gives up.
inline constexpr int kSaveAttempts = 64;

/// True when the path's last component ends in ".ascpreset", ASCII letters in any case.
bool hasPresetExtension(const std::filesystem::path& path);
/// The same for ".vstpreset".
bool hasVstPresetExtension(const std::filesystem::path& path);

/// Reads a whole file of at most `maxBytes`. On failure `bytes` is untouched and `error` holds
/// the message, the same ones preset files give.
bool readFileBytes(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& error);

/// Reads and decodes one preset file. On failure `out` is untouched and `error` holds the message.
bool readPresetFile(const std::filesystem::path& path, PresetData& out, std::string& error);

/// readPresetFile's steps after the file is open, over any seekable binary stream.
bool readPresetStream(std::istream& in, PresetData& out, std::string& error);

/// The target's full path followed by ".tmp-<processId>-<counter>", beside the target.
std::filesystem::path temporaryPresetPath(const std::filesystem::path& target, std::uint32_t processId,
                                          std::uint32_t counter);

/// Saves `preset` to `target` so that the target is either fully replaced or left as it was.
/// A final replace that is refused for the moment (the target held open by another program) is
/// tried again for about a second before the save fails.
bool savePresetFile(const std::filesystem::path& target, const PresetData& preset, std::string& error);

/// The same save over the given file operations.
bool savePresetFile(const std::filesystem::path& target, const PresetData& preset, std::string& error,
                    FileOperations& files);

/// The atomic save of any bytes, as savePresetFile saves a preset's, with its messages.
bool saveFileBytes(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string& error,
                   FileOperations& files);

}  // namespace riser
