/*
 * Implements ChildExec. The constructor copies the arguments and a merged environment into owned
 * strings, then builds the null-terminated char* arrays that execve takes, all before the fork.
 * After the fork, Exec only resets a signal, sets a limit, changes folder, optionally raises
 * SIGTERM and execs. A static initializer makes the test process ignore SIGPIPE.
 */
#include "support/child_exec.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <utility>

extern char** environ;

namespace t4test {

namespace {

// Test processes never die of a write to a pipe or socket whose reader has
// gone: such a write fails with EPIPE instead. Children get the default back.
const bool kPipeSignalIgnored = [] {
  ::signal(SIGPIPE, SIG_IGN);
  return true;
}();

// Compares the name part of an environ entry with b up to b's '=' (or all of b). Example: a =
// "HOME=/x", b = "HOME" is true; a = "HOMEX=1" is false because a[4] is 'X'.
bool SameName(const char* a, const std::string& b) {
  const size_t eq = b.find('=');
  const size_t len = eq == std::string::npos ? b.size() : eq;
  return std::strncmp(a, b.c_str(), len) == 0 && a[len] == '=';
}

}  // namespace

ChildExec::ChildExec(std::string program, const std::vector<std::string>& args, std::string cwd,
                     const std::vector<std::string>& env)
    : program_(std::move(program)), cwd_(std::move(cwd)) {
  (void)kPipeSignalIgnored;
  argStore_.push_back(program_);
  argStore_.insert(argStore_.end(), args.begin(), args.end());
  // An inherited variable is kept only when no entry of env names it.
  for (char** e = environ; e && *e; ++e) {
    bool replaced = false;
    for (const std::string& extra : env) replaced = replaced || SameName(*e, extra);
    if (!replaced) envStore_.emplace_back(*e);
  }
  for (const std::string& extra : env)
    if (extra.find('=') != std::string::npos) envStore_.push_back(extra);  // a bare NAME only removes
  // The pointers are taken only after both stores are complete, since growing a vector moves its
  // strings and would leave earlier pointers dangling.
  for (std::string& a : argStore_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  for (std::string& e : envStore_) envp_.push_back(e.data());
  envp_.push_back(nullptr);
}

void ChildExec::Exec() const {
  ::signal(SIGPIPE, SIG_DFL);
  if (cpuSeconds_ > 0) {
    // The soft limit sends SIGXCPU. The hard limit, 5 seconds later, lets the kernel kill the
    // program outright.
    const rlimit cpu{static_cast<rlim_t>(cpuSeconds_), static_cast<rlim_t>(cpuSeconds_ + 5)};
    ::setrlimit(RLIMIT_CPU, &cpu);
  }
  // If chdir fails, Exec returns and the caller exits the child.
  if (!cwd_.empty() && ::chdir(cwd_.c_str()) != 0) return;
  // The signal mask survives execve, so SIGTERM stays blocked and pending in the new program.
  if (termPending_) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &term, nullptr);
    ::kill(::getpid(), SIGTERM);
  }
  ::execve(program_.c_str(), argv_.data(), envp_.data());
}

}  // namespace t4test
