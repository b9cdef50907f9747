#pragma once
// Keeps X protocol errors on our own connections from reaching Xlib's error handler, whose
// default prints and ends the process: the host's process. A host may destroy its window, and
// ours with it, before it closes the editor; the requests that then fail must be harmless.
//
// Xlib's handler is one for the whole process, so a trap sets it only while our code talks to
// the server and hands every error of a connection that is not its own to the handler it
// replaced. Errors arrive when Xlib reads the connection, which happens only inside our calls,
// so every call of ours that may read runs under a trap; errors of requests still in flight
// when a trap ends arrive under the next one.

typedef struct _XDisplay Display;

namespace riser {

class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  /// Puts the previous handler back. It does not wait for requests in flight: a round trip
  /// here could leave events in the queue that the connection's descriptor never signals.
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  /// Errors of this trap's connection so far, after a round trip that collects them all.
  int errors();

 private:
  friend struct XErrorTrapAccess;

  Display* display_;
  XErrorTrap* outer_;  // traps nest on one thread
  int errors_ = 0;
};

}  // namespace riser
