#pragma once
// An X server of the test's own: Xvfb on a display number it picks itself (-displayfd), so that
// test programs running side by side never meet, kept up between clients (-noreset) and ended
// with the object. Tests need no DISPLAY of the environment they run in.

#include <string>
#include <sys/types.h>

namespace riser::test {

/// The screen of a test program's own Xvfb (support/xvfb_environment.cpp): room for the editor
/// at a content scale of 1.5 beside the other windows of a test.
inline constexpr int kTestScreenWidth = 2400;
inline constexpr int kTestScreenHeight = 1400;

class XvfbServer {
 public:
  /// Starts Xvfb with one screen of width x height at 24 bits and waits until it takes clients.
  explicit XvfbServer(int width = 1280, int height = 800);
  /// Ends the server and waits for it.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool running() const { return !display_.empty(); }
  /// The server's process (for its CPU time).
  pid_t pid() const { return pid_; }
  /// The display name, ":N"; empty when the server did not start.
  const std::string& display() const { return display_; }
  /// Why the server did not start.
  const std::string& error() const { return error_; }
  /// Sets DISPLAY of this process to the server, as a host's environment has it.
  void exportDisplay() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace riser::test
