/*
 * KeyPump::Start holds SDL_VIDEODRIVER at "dummy" for the pump's lifetime, brings video up, makes
 * a window whose procedure ignores every message, and clears the key table. The destructor undoes
 * this only when video came up.
 */
#include "support/key_pump.h"

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/video.h"

namespace t4test {
namespace {

LRESULT NoProc(HWND, uint32_t, WPARAM, LPARAM) { return 0; }

}  // namespace

bool KeyPump::Start() {
  plat::RegisterMainThread();
  driver_.emplace("SDL_VIDEODRIVER", "dummy");
  if (!plat::InitVideo(plat::VideoSettings{}, &error_)) return false;
  up_ = true;
  if (!plat::CreateMainWindow("keys", 640, 480, NoProc)) {
    error_ = "no window";
    return false;
  }
  plat::ClearKeys();
  return true;
}

KeyPump::~KeyPump() {
  if (!up_) return;
  plat::ClearKeys();
  plat::ShutdownVideo();
}

bool KeyPump::PumpUntil(const std::function<bool()>& done) {
  // At most 200 rounds of PumpMessages(1), with `done` tested before each round and once more at
  // the end.
  for (int round = 0; round < 200; ++round) {
    if (done()) return true;
    plat::PumpMessages(1);
  }
  return done();
}

}  // namespace t4test
