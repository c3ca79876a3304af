// The window thread's event pump in a test of its own: video on SDL's dummy
// driver, a window, and the events a test puts on the queue dispatched as
// the player dispatches them.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "support/scoped_env.h"

namespace t4test {

class KeyPump {
 public:
  KeyPump() = default;
  KeyPump(const KeyPump&) = delete;
  KeyPump& operator=(const KeyPump&) = delete;
  ~KeyPump();

  // Video up, a window made, the key table cleared.
  bool Start();
  const std::string& Error() const { return error_; }
  // Dispatches what is queued until `done` holds; false when it never does
  // (the queue runs dry long before the bound).
  bool PumpUntil(const std::function<bool()>& done);

 private:
  bool up_ = false;
  std::string error_;
  // Given back when the pump goes: the players later tests start inherit it.
  std::optional<ScopedEnv> driver_;
};

}  // namespace t4test
