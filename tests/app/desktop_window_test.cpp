// The player's window on a real X desktop (a virtual screen of its own),
// with a window manager that puts a frame around it (openbox) and without
// one: it carries the game's title from the moment it is seen, it comes back
// where it was at every start, and where the user left it.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "records/system_data.h"
#include "support/background_player.h"
#include "support/headless_runner.h"
#include "support/temp_folder.h"
#include "writers/project_writer.h"
#include "support/virtual_display.h"
#include "support/window_manager.h"
#include "support/x_client.h"

namespace {

using namespace std::chrono_literals;
using t4test::ReadFile;
using t4test::TempFolder;
using t4test::WriteFile;

constexpr const char* kTitle = "Desktop Window Test";
// Window.dat: a header of 8 bytes, then x, y, width, height and maximised.
constexpr size_t kFieldsAt = 8;
constexpr size_t kWindowDatSize = 32;

struct Placement {
  int32_t x = 0, y = 0, width = 0, height = 0, maximised = 0;
  bool operator==(const Placement&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Placement& p) {
  return os << "(" << p.x << ", " << p.y << ", " << p.width << " x " << p.height << ", max " << p.maximised << ")";
}

int32_t Field(const std::string& bytes, size_t i) {
  const size_t o = kFieldsAt + i * 4;
  uint32_t v = 0;
  for (size_t b = 0; b < 4; ++b) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[o + b])) << (8 * b);
  return static_cast<int32_t>(v);
}

Placement ReadPlacement(const std::string& bytes) {
  if (bytes.size() != kWindowDatSize) return {};
  return {Field(bytes, 0), Field(bytes, 1), Field(bytes, 2), Field(bytes, 3), Field(bytes, 4)};
}

std::string WithPosition(std::string bytes, int32_t x, int32_t y) {
  for (size_t b = 0; b < 4; ++b) {
    bytes[kFieldsAt + b] = static_cast<char>(static_cast<uint32_t>(x) >> (8 * b) & 0xFF);
    bytes[kFieldsAt + 4 + b] = static_cast<char>(static_cast<uint32_t>(y) >> (8 * b) & 0xFF);
  }
  return bytes;
}

class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    if (!x_.Load()) GTEST_SKIP() << "libX11 is not installed";
    ASSERT_TRUE(display_.Start("1024x768x24")) << "Xvfb did not start";
    ASSERT_TRUE(x_.Open(display_.Name()));
    ASSERT_TRUE(WriteProject(dir_.path()));
    cSystemData system;
    ASSERT_TRUE(system.LoadFromFile((dir_ / "data/System.dat").c_str()));
    system.m_strTitle = kTitle;
    ASSERT_TRUE(system.SaveToFile((dir_ / "data/System.dat").c_str()));
  }

  void StartWindowManager() {
    if (!t4test::WindowManager::Installed()) GTEST_SKIP() << "openbox is not installed (tools/install-deps.sh)";
    ASSERT_TRUE(wm_.Start(display_.Name(), x_)) << "openbox did not take the screen";
  }

  std::unique_ptr<t4test::BackgroundPlayer> Start(const std::vector<std::string>& args) {
    return std::make_unique<t4test::BackgroundPlayer>(
        args, dir_.path(),
        std::vector<std::string>{"DISPLAY=" + display_.Name(), "SDL_AUDIODRIVER=dummy",
                                 "T4_INSTANCE_LOCK=" + (dir_ / "instance.lock"),
                                 // The X libraries SDL loads keep allocations the leak
                                 // checker cannot attribute; they are not ours.
                                 "ASAN_OPTIONS=detect_leaks=0"},
        dir_ / "stderr.txt");
  }

  // One start that ends by itself after a few frames, saving the placement.
  Placement RunOnce() {
    auto player = Start({"--frames", "10"});
    EXPECT_EQ(player->Wait(300s), 0) << ReadFile(dir_ / "stderr.txt");
    return ReadPlacement(ReadFile(dir_ / "user_data/Window.dat"));
  }

  // Ten starts in a row: the window never moves.
  void ExpectTenStartsInPlace(const char* ini) {
    ASSERT_TRUE(WriteFile(dir_ / "System.ini", ini));
    std::error_code ec;
    std::filesystem::remove(dir_ / "user_data/Window.dat", ec);
    const Placement first = RunOnce();
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 480);
    for (int start = 2; start <= 10; ++start) {
      SCOPED_TRACE(start);
      ASSERT_EQ(RunOnce(), first);
    }
    // Moved by the user between starts (the placement kept says where): the
    // client area comes back exactly there, and is kept there again.
    ASSERT_TRUE(WriteFile(dir_ / "user_data/Window.dat",
                          WithPosition(ReadFile(dir_ / "user_data/Window.dat"), 123, 77)));
    auto player = Start({"--frames", "100000"});
    int x = -1, y = -1, w = 0, h = 0;
    EXPECT_TRUE(t4test::WaitUntil(
        [&] {
          const t4test::XWindowId id = x_.FindTitled(kTitle);
          return id && x_.Geometry(id, &x, &y, &w, &h) && x == 123 && y == 77;
        },
        120s))
        << "client at " << x << ", " << y << "; " << ReadFile(dir_ / "stderr.txt");
    ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
    EXPECT_EQ(player->Wait(120s), 0);
    const Placement kept = ReadPlacement(ReadFile(dir_ / "user_data/Window.dat"));
    EXPECT_EQ(kept.x, 123);
    EXPECT_EQ(kept.y, 77);
  }

  // The server outlives the connection to it and the window manager.
  t4test::VirtualDisplay display_;
  t4test::XClient x_;
  t4test::WindowManager wm_;
  TempFolder dir_;
};

constexpr const char* kDirect3D = "Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nExit\r\n";
constexpr const char* kDirectDraw = "Direct3D=0\r\nWindowMode=1\r\nBpp=32\r\nExit\r\n";

TEST_F(DesktopWindow, TheWindowStaysInPlaceOverTenStartsWithoutAWindowManager) {
  for (const char* ini : {kDirect3D, kDirectDraw}) {
    SCOPED_TRACE(ini);
    ExpectTenStartsInPlace(ini);
  }
}

TEST_F(DesktopWindow, TheWindowStaysInPlaceOverTenStartsUnderAWindowManager) {
  StartWindowManager();
  for (const char* ini : {kDirect3D, kDirectDraw}) {
    SCOPED_TRACE(ini);
    ExpectTenStartsInPlace(ini);
  }
}

// The start-up dialog is drawn in the game window: the window shows the
// game's title from the first moment it is on screen, not a name made up
// for a window without one.
TEST_F(DesktopWindow, TheWindowCarriesTheGamesTitleFromTheFirstTimeItIsSeen) {
  ASSERT_TRUE(WriteFile(dir_ / "System.ini", "Direct3D=2\r\nWindowMode=1\r\nBpp=0\r\nExit\r\n"));
  auto player = Start({});
  std::string title;
  ASSERT_TRUE(t4test::WaitUntil(
      [&] {
        // Without a window manager the program's window is a top-level one.
        for (t4test::XWindowId id : x_.TopWindows()) {
          int x = 0, y = 0, w = 0, h = 0;
          if (x_.Geometry(id, &x, &y, &w, &h) && w == 640 && h == 480) {
            title = x_.Title(id);
            return true;
          }
        }
        return false;
      },
      120s))
      << ReadFile(dir_ / "stderr.txt");
  EXPECT_EQ(title, kTitle);
  ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
  EXPECT_EQ(player->Wait(120s), 0);
}

}  // namespace
