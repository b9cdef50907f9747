/*
 * Starts Xvfb as a child process and blocks until it reports its display number through a pipe,
 * which then becomes the display name. Any failure on the way leaves that name empty and sets the
 * error text. The destructor ends the child and reaps it.
 */
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace riser::test {
namespace {

// The limit for each single poll; it starts anew after every piece read.
constexpr int kStartTimeoutMs = 20000;

}  // namespace

XvfbServer::XvfbServer(int width, int height) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "no pipe for -displayfd";
    return;
  }
  // argv holds only pointers, so these strings must outlive the exec calls.
  const std::string displayFd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<const char*> argv = {"Xvfb", "-displayfd", displayFd.c_str(), "-noreset", "-nolisten", "tcp",
                                   "-screen", "0", screen.c_str(), nullptr};
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the test program, even when that crashes.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent id
    // reveals that.
    if (getppid() != parent) _exit(126);
    // Lets this one descriptor survive the exec; the read end still closes there.
    fcntl(fds[1], F_SETFD, 0);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    execvp("Xvfb", const_cast<char* const*>(argv.data()));
    // Reached only when the search through PATH failed, as a successful exec does not return.
    execv("/usr/bin/Xvfb", const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  // While the parent held this end open, a server that died early would never show as end of file.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    error_ = "fork failed";
    return;
  }

  // The server writes its display number and a newline once it takes clients.
  std::string number;
  pollfd readable{fds[0], POLLIN, 0};
  while (number.empty() || number.back() != '\n') {
    const int ready = poll(&readable, 1, kStartTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    char buffer[16];
    const ssize_t got = ready > 0 ? read(fds[0], buffer, sizeof buffer) : 0;
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (number.size() < 2 || number.back() != '\n') {
    error_ = "Xvfb did not report a display (is package xvfb installed?)";
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Already reaped, so the destructor must not signal this id again.
    pid_ = -1;
    return;
  }
  number.pop_back();
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void XvfbServer::exportDisplay() const { setenv("DISPLAY", display_.c_str(), 1); }

}  // namespace riser::test
