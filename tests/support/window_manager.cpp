/*
 * Starts openbox as a forked child on the given display, with its output sent to /dev/null. Start
 * then waits up to 60 seconds for the XClient to see a window manager. Stop ends the process with
 * SIGTERM and reaps it.
 */
#include "support/window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "support/background_player.h"
#include "support/child_exec.h"
#include "support/x_client.h"

namespace t4test {

namespace {
constexpr const char* kOpenbox = "/usr/bin/openbox";
}

bool WindowManager::Installed() { return ::access(kOpenbox, X_OK) == 0; }

bool WindowManager::Start(const std::string& display, XClient& x) {
  // Stopping first means a second Start never leaves the earlier manager running.
  Stop();
  ChildExec child(kOpenbox, {"--sm-disable"}, "", {"DISPLAY=" + display});
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    child.Exec();
    _exit(127);
  }
  return WaitUntil([&] { return x.HasWindowManager(); }, std::chrono::seconds(60));
}

void WindowManager::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // -1 makes later Stop calls, including the destructor's, do nothing.
  pid_ = -1;
}

}  // namespace t4test
