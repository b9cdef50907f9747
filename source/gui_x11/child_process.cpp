#include "gui_x11/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace riser {
namespace {

// A program's output beyond this is dropped: a chosen path is a few hundred bytes.
constexpr std::size_t kMaxOutput = 1 << 20;

/// argv or envp: pointers into the strings, ending in a null.
std::vector<char*> pointers(const std::vector<std::string>& strings, const std::string* first = nullptr) {
  std::vector<char*> list;
  list.reserve(strings.size() + 2);
  if (first != nullptr) list.push_back(const_cast<char*>(first->c_str()));
  for (const std::string& s : strings) list.push_back(const_cast<char*>(s.c_str()));
  list.push_back(nullptr);
  return list;
}

pid_t waitFor(pid_t pid, int& status, int options) {
  pid_t result = 0;
  do {
    result = waitpid(pid, &status, options);
  } while (result < 0 && errno == EINTR);
  return result;
}

ChildExit exitOf(int status) {
  if (WIFEXITED(status)) return ChildExit{true, WEXITSTATUS(status)};
  return ChildExit{false, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // Only the reading end is non-blocking; the program writes as it always does.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) & ~O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // Nothing of the host's but the standard streams: no X connection, no audio device.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  // A group of its own, to end whatever it starts; the signal handling a host may have changed
  // (an ignored SIGPIPE is inherited) back to the defaults.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const std::string path = program.string();
  std::vector<char*> argv = pointers(arguments, &path);
  std::vector<char*> envp = pointers(environment);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (failed != 0) {
    close(fds[0]);
    return;
  }
  pid_ = pid;
  output_ = fds[0];
}

ChildProcess::~ChildProcess() {
  end();
  if (output_ >= 0) close(output_);
}

bool ChildProcess::readOutput(std::string& into) {
  if (output_ < 0) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got > 0) {
      const auto room = kMaxOutput > into.size() ? kMaxOutput - into.size() : 0;
      into.append(buffer, std::min(static_cast<std::size_t>(got), room));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    close(output_);
    output_ = -1;
    return false;
  }
}

std::optional<ChildExit> ChildProcess::poll() {
  if (pid_ <= 0 || reaped_) return std::nullopt;
  int status = 0;
  if (waitFor(pid_, status, WNOHANG) != pid_) return std::nullopt;
  reaped_ = true;
  return exitOf(status);
}

void ChildProcess::end() {
  if (pid_ <= 0 || reaped_) return;
  kill(-pid_, SIGKILL);
  int status = 0;
  waitFor(pid_, status, 0);
  reaped_ = true;
}

bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
  // Everything the processes in between use is made before the fork: after it, they may only
  // make calls that are safe in a copy of a process with many threads.
  const std::string path = program.string();
  std::vector<char*> argv = pointers(arguments, &path);
  std::vector<char*> envp = pointers(environment);
  // The grandchild reports a failed exec here; a successful one closes the pipe.
  int report[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) return false;

  const pid_t intermediate = fork();
  if (intermediate == 0) {
    setsid();
    if (fork() == 0) {
      // No descriptor of the host's goes along but the report pipe, which the exec closes.
      close_range(STDERR_FILENO + 1, static_cast<unsigned>(report[1]) - 1, 0);
      close_range(static_cast<unsigned>(report[1]) + 1, ~0u, 0);
      const int devNull = open("/dev/null", O_RDWR);
      if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
      }
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(path.c_str(), argv.data(), envp.data());
      const int error = errno;
      [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
      _exit(127);
    }
    _exit(0);
  }
  close(report[1]);
  if (intermediate < 0) {
    close(report[0]);
    return false;
  }
  int status = 0;
  waitFor(intermediate, status, 0);
  int error = 0;
  ssize_t got = 0;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

}  // namespace riser
