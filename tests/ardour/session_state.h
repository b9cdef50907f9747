#pragma once
// The plug-in's state in a saved Ardour session: Ardour keeps it as the base64 text of a
// .vstpreset stream (<Processor type="vst3" unique-id=...><vst3 ...><chunk>), whose 'Comp' chunk
// is the processor's getState.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace riser::ardourtest {

/// The 'Comp' chunk of the plug-in of class `classId` (32 hex digits) in the session file
/// `ardourFile`; nothing, with `error` set, when the file holds no such state.
std::optional<std::vector<char>> componentStateInSession(const std::filesystem::path& ardourFile,
                                                         const std::string& classId, std::string& error);

/// The bytes that base64 `text` stands for; characters outside the alphabet (line breaks) are
/// skipped. Nothing for a misplaced '=' or a dangling character.
std::optional<std::vector<char>> decodeBase64(const std::string& text);

}  // namespace riser::ardourtest
