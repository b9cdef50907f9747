#pragma once
// Stand-ins for the programs the X11 back-end starts (zenity, kdialog, xdg-open): shell
// scripts in a folder of the test's own that record what they were given.

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace riser::test {

class StubPrograms {
 public:
  StubPrograms();

  std::filesystem::path bin() const { return temp_.path() / "bin"; }
  /// A file beside the folder of stubs: "args" (one argument a line), "env" and "pid" are
  /// written by every stub.
  std::filesystem::path file(const char* name) const { return temp_.path() / name; }

  /// A stub `name` that records its arguments, environment and process id, then runs `body`.
  void write(const char* name, const std::string& body) const;

  /// An environment as a host's process has it: PATH to the stubs alone, DISPLAY, HOME and the
  /// library variables a host sets, then `extra`; NAME=value strings ending in a null.
  const char* const* environment(const std::vector<std::string>& extra = {});

 private:
  TempFolder temp_;
  std::vector<std::string> strings_;
  std::vector<const char*> pointers_;
};

/// Stub programs that this process finds on its PATH, alone, for as long as the object lives.
class StubPath : public StubPrograms {
 public:
  StubPath();
  ~StubPath();
  StubPath(const StubPath&) = delete;
  StubPath& operator=(const StubPath&) = delete;

 private:
  std::string old_;
};

std::string readText(const std::filesystem::path& file);
std::vector<std::string> lines(const std::string& text);

}  // namespace riser::test
