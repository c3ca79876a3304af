/*
 * Runs a program in a forked child and collects its stdout and stderr through pipes. The run has
 * two bounds: a processor-time budget, and a wall-clock deadline that catches hangs. The result is
 * an exit code, a timeout flag and the output. RunPlayer gives each player run its own instance
 * lock file. Small helpers read and write whole files.
 */
#include "support/headless_runner.h"
#include "support/term_pending_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/child_exec.h"

namespace t4test {

std::string PlayerPath() { return T4_PLAYER_PATH; }

namespace {

// If the pipes cannot be made, the default RunResult is returned.
RunResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
              std::chrono::milliseconds limit, const std::vector<std::string>& env, bool termPendingAtStart) {
  RunResult result;
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return result;
  ChildExec child(program, args, cwd, env);
  child.SetTermPendingAtStart(termPendingAtStart);
  // The limit is the program's own processor time, so a run on a loaded
  // machine is not cut short; the clock only ends a run that waits for
  // something that never comes (a hang uses no processor time).
  child.SetCpuSeconds(std::max<long>(1, static_cast<long>((limit.count() + 999) / 1000)));
  // ChildExec was built before the fork, so the child only does dup2 and exec.
  pid_t pid = fork();
  if (pid == 0) {
    // The dup2 copies on fds 1 and 2 do not carry O_CLOEXEC, so they outlive exec while the
    // originals close.
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    child.Exec();
    // 127 reports that exec failed.
    _exit(127);
  }
  // The parent closes its write ends; without this, reads would never see end-of-file.
  close(outPipe[1]);
  close(errPipe[1]);
  // The wall-clock bound is limit times kHangFactor.
  auto deadline = std::chrono::steady_clock::now() + limit * kHangFactor;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      result.timedOut = true;
      break;
    }
    // A timeout or error just loops back to the deadline check.
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP is read too, so the end of a pipe shows up as a read of 0.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      } else {
        // A read of 0 or an error closes that pipe. The loop ends when both are closed.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  // Reaps the child even after SIGKILL, so no zombie is left.
  waitpid(pid, &status, 0);
  // A signal-ended run reports 128 plus the signal number: SIGTERM (15) gives 143.
  if (!result.timedOut) result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Death by SIGXCPU or SIGKILL, whether from the CPU limit or the deadline kill, counts as a
  // timeout with exit code -1.
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
    result.timedOut = true;
    result.exitCode = -1;
  }
  return result;
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                     std::chrono::milliseconds limit, const std::vector<std::string>& env) {
  return Run(program, args, cwd, limit, env, false);
}

RunResult RunProgramWithTermPending(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& cwd, std::chrono::milliseconds limit,
                                    const std::vector<std::string>& env) {
  return Run(program, args, cwd, limit, env, true);
}

// A test that sets T4_INSTANCE_LOCK itself gets its env passed through unchanged.
RunResult RunPlayer(const std::vector<std::string>& args, const std::string& cwd, std::chrono::milliseconds limit,
                    const std::vector<std::string>& env) {
  // Players of tests that run side by side must not meet as a second
  // instance: each run gets its own lock unless the test names one.
  for (const std::string& e : env)
    if (e.rfind("T4_INSTANCE_LOCK=", 0) == 0) return RunProgram(PlayerPath(), args, cwd, limit, env);
  // The process id keeps names apart between test processes, and the atomic counter keeps them
  // apart between threads of one process.
  static std::atomic<unsigned> counter{0};
  std::string lock = (std::filesystem::temp_directory_path() /
                      ("t4-instance-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".lock"))
                         .string();
  std::vector<std::string> withLock = env;
  withLock.push_back("T4_INSTANCE_LOCK=" + lock);
  RunResult r = RunProgram(PlayerPath(), args, cwd, limit, withLock);
  std::error_code ec;
  // The lock file is removed after the run; a failed removal is ignored.
  std::filesystem::remove(lock, ec);
  return r;
}

// A file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// Text mode; getline strips the line ends.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace t4test
