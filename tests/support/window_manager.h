// A window manager (openbox, from Debian) on a test's own virtual display,
// for tests of how the player's window behaves on a real desktop.
#pragma once
#include <sys/types.h>

#include <string>

namespace t4test {

class XClient;

class WindowManager {
 public:
  WindowManager() = default;
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  ~WindowManager() { Stop(); }

  static bool Installed();
  // Starts it on the display (":N") and waits until it has taken the screen
  // (x is connected to the same display); false when it did not.
  bool Start(const std::string& display, XClient& x);
  void Stop();

 private:
  pid_t pid_ = -1;
};

}  // namespace t4test
