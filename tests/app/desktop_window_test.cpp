// The player's window on a real X desktop (a virtual screen of its own),
// with a window manager that puts a frame around it (openbox) and without
// one: it carries the game's title from the moment it is seen, it comes back
// where it was at every start, and where the user left it; a game played in
// it answers the keys typed on the X keyboard as its key configuration says.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "records/ed_move.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "support/background_player.h"
#include "support/bytes.h"
#include "support/flow_writer.h"
#include "support/headless_runner.h"
#include "support/project_writer.h"
#include "support/stage_writer.h"
#include "support/virtual_display.h"
#include "support/window_manager.h"
#include "support/x_client.h"

#include <X11/keysym.h>

// Its own names, apart from those of the test files compiled with it.
namespace desktop_window_test {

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

constexpr const char* kDirect3D = "Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nExit\r\n";
constexpr const char* kDirectDraw = "Direct3D=0\r\nWindowMode=1\r\nBpp=32\r\nExit\r\n";

// What the state log's last whole line says: its frame, the play scene's
// state and the hero's x; frame -1 before the first line.
struct Seen {
  long frame = -1, state = -1;
  double x = 0;
};

// The virtual screen of a test suite, with a window manager on it or not.
struct Desktop {
  // The server outlives the connection to it and the window manager.
  t4test::VirtualDisplay display;
  t4test::XClient x;
  t4test::WindowManager wm;
  std::string skip;     // why the suite cannot run here
  std::string failure;  // what did not start
};

class DesktopWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartDesktop(false); }
  static void TearDownTestSuite() { desktop_.reset(); }

  // One screen, with openbox on it when `managed`, for all the suite's tests.
  static void StartDesktop(bool managed) {
    desktop_ = std::make_unique<Desktop>();
    Desktop& d = *desktop_;
    if (access("/usr/bin/Xvfb", X_OK) != 0)
      d.skip = "Xvfb is not installed";
    else if (!d.x.Load())
      d.skip = "libX11 is not installed";
    else if (managed && !t4test::WindowManager::Installed())
      d.skip = "openbox is not installed (tools/install-deps.sh)";
    else if (!d.display.Start("1024x768x24"))
      d.failure = "Xvfb did not start";
    else if (!d.x.Open(d.display.Name()))
      d.failure = "no connection to Xvfb";
    else if (managed && !d.wm.Start(d.display.Name(), d.x))
      d.failure = "openbox did not take the screen";
  }

  void SetUp() override {
    if (!desktop_->skip.empty()) GTEST_SKIP() << desktop_->skip;
    ASSERT_EQ(desktop_->failure, "");
    ASSERT_TRUE(WriteProject(dir_.path()));
    cSystemData system;
    ASSERT_TRUE(system.LoadFromFile((dir_ / "data/System.dat").c_str()));
    system.m_strTitle = kTitle;
    ASSERT_TRUE(system.SaveToFile((dir_ / "data/System.dat").c_str()));
  }

  std::unique_ptr<t4test::BackgroundPlayer> Start(const std::vector<std::string>& args) {
    return std::make_unique<t4test::BackgroundPlayer>(
        args, dir_.path(),
        std::vector<std::string>{"DISPLAY=" + desktop_->display.Name(), "SDL_AUDIODRIVER=dummy",
                                 // A screen, whatever video driver this process's
                                 // tests chose for themselves.
                                 "SDL_VIDEODRIVER",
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

  // The keys the tests type on the server's keyboard (a US one); skipped
  // where the keyboard cannot be typed on.
  struct Keys {
    unsigned period = 0, semicolon = 0, apostrophe = 0, ret = 0;
  } keys_;
  void FindKeys() {
    if (!x_.HasKeyboard()) GTEST_SKIP() << "libXtst is not installed (tools/install-deps.sh)";
    keys_ = {x_.KeyPrinting(XK_period), x_.KeyPrinting(XK_semicolon), x_.KeyPrinting(XK_apostrophe),
             x_.KeyPrinting(XK_Return)};
    ASSERT_TRUE(keys_.period && keys_.semicolon && keys_.apostrophe && keys_.ret)
        << "the server's keyboard is not a US one";
  }

  // A floor with the hero standing on it, who walks right, 2 pixels a
  // frame, while button 1 is held. The hero is returned for more flows.
  static cCharaData& AddWalkingHero(cStageData& stage) {
    for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
    cCharaData& hero = PlaceHero(stage, 5, 13);
    t4test::AddStraightMove(t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyButton1})}), kMoveDirRight, 20,
                            1);
    return hero;
  }

  // Writes the stage and user_data\KeyConfig.dat as the key-configuration
  // tool of Windows writes it, starts the stage in the window and waits for
  // play to begin.
  void PlayWithWindowsKeys(cStageData& stage, std::unique_ptr<t4test::BackgroundPlayer>* player) {
    ASSERT_TRUE(WriteStage(dir_ / "data/stg4/Stage1.stg4_778", stage));
    // Twelve assignments (device 8, the keyboard; a code; two bytes not
    // read): the arrows, button 1 on '.' (VK_OEM_PERIOD), button 2 on
    // VK_OEM_1 (the US keyboard's ';', the Japanese keyboard's ':'), the
    // rest on letters; then 12 used, no joystick, the configuration on.
    const uint16_t codes[12] = {0x25, 0x27, 0x26, 0x28, 0xBE, 0xBA, 'C', 'V', 'A', 'S', 'D', 'F'};
    ByteBuilder file;
    for (uint16_t code : codes) file.I32(8).I16(static_cast<int16_t>(code)).I16(0);
    file.I32(12).I32(0).I32(1);
    ASSERT_EQ(file.Size(), 108u);
    ASSERT_TRUE(file.WriteTo(dir_ / "user_data/KeyConfig.dat"));
    ASSERT_TRUE(WriteFile(dir_ / "System.ini", kDirect3D));
    *player = Start({"--state-log", "state.jsonl", "--test-play", "data\\stg4\\Stage1.stg4"});
    ASSERT_TRUE(t4test::WaitUntil([&] { return LastSeen().state == 2; }, 120s)) << ReadFile(dir_ / "stderr.txt");
  }

  Seen LastSeen() {
    // The log's end is enough: a line is a few hundred bytes.
    std::string tail;
    if (std::FILE* f = std::fopen((dir_ / "state.jsonl").c_str(), "rb")) {
      std::fseek(f, 0, SEEK_END);
      const long size = std::ftell(f);
      const long from = std::max(0L, size - 4096);
      std::fseek(f, from, SEEK_SET);
      tail.resize(static_cast<size_t>(size - from));
      tail.resize(std::fread(tail.data(), 1, tail.size(), f));
      std::fclose(f);
    }
    const size_t end = tail.rfind('\n');
    if (end == std::string::npos) return {};
    const size_t before = end == 0 ? std::string::npos : tail.rfind('\n', end - 1);
    const size_t begin = before == std::string::npos ? 0 : before + 1;
    const std::string line = tail.substr(begin, end - begin);
    static const std::regex frame("\"frame\":([0-9]+)"), state("\"state\":(-?[0-9]+)"),
        heroX("\"hero\":\\{\"x\":(-?[0-9.]+)");
    Seen s;
    std::smatch m;
    if (std::regex_search(line, m, frame)) s.frame = std::stol(m[1]);
    if (std::regex_search(line, m, state)) s.state = std::stol(m[1]);
    if (std::regex_search(line, m, heroX)) s.x = std::stod(m[1]);
    return s;
  }

  // Holds the key until the hero has walked 20 pixels the way it should
  // (right for +1, left for -1) from the farthest point the other way.
  ::testing::AssertionResult WalksWhileHeld(unsigned key, int way) {
    Seen seen = LastSeen();
    double from = seen.x;
    x_.PressKey(key, true);
    const bool walked = t4test::WaitUntil(
        [&] {
          seen = LastSeen();
          from = way > 0 ? std::min(from, seen.x) : std::max(from, seen.x);
          return (seen.x - from) * way >= 20;
        },
        120s);
    x_.PressKey(key, false);
    if (walked) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the hero is at " << seen.x << " in frame " << seen.frame << ", from "
                                         << from;
  }

  static std::unique_ptr<Desktop> desktop_;
  t4test::XClient& x_ = desktop_->x;
  TempFolder dir_;
};

std::unique_ptr<Desktop> DesktopWindow::desktop_;

// The same under a window manager that frames the window and gives it the
// focus.
class ManagedDesktopWindow : public DesktopWindow {
 protected:
  static void SetUpTestSuite() { StartDesktop(true); }
};

TEST_F(DesktopWindow, TheWindowStaysInPlaceOverTenStartsWithoutAWindowManager) {
  for (const char* ini : {kDirect3D, kDirectDraw}) {
    SCOPED_TRACE(ini);
    ExpectTenStartsInPlace(ini);
  }
}

TEST_F(ManagedDesktopWindow, TheWindowStaysInPlaceOverTenStartsUnderAWindowManager) {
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

// The punctuation keys typed on the X keyboard (which gives them to the
// focused window, as a player's keyboard does) move the hero as a key
// configuration made on Windows assigns them, on the US layout and on the
// Japanese one, whose keys print other signs and have other codes.
TEST_F(ManagedDesktopWindow, AWindowsKeyConfigurationPlaysWithPunctuationKeys) {
  ASSERT_NO_FATAL_FAILURE(FindKeys());
  if (IsSkipped()) return;
  cStageData stage = MakeTestStage(20, 15, "Stage1");
  cCharaData& hero = AddWalkingHero(stage);
  // While button 2 is held, the hero walks left.
  t4test::AddStraightMove(t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyButton2})}), kMoveDirLeft, 20, 1);
  std::unique_ptr<t4test::BackgroundPlayer> player;
  ASSERT_NO_FATAL_FAILURE(PlayWithWindowsKeys(stage, &player));

  EXPECT_TRUE(WalksWhileHeld(keys_.period, +1)) << "'.'";
  // The keyboard becomes a Japanese one: the key right of L prints ':' and
  // is VK_OEM_1 there (on the US keyboard it prints an apostrophe and is
  // VK_OEM_7).
  x_.MapKey(keys_.semicolon, XK_semicolon, XK_plus);
  x_.MapKey(keys_.apostrophe, XK_colon, XK_asterisk);
  EXPECT_TRUE(WalksWhileHeld(keys_.apostrophe, -1)) << "':'";
  x_.MapKey(keys_.semicolon, XK_semicolon, XK_colon);
  x_.MapKey(keys_.apostrophe, XK_apostrophe, XK_quotedbl);

  ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
  EXPECT_EQ(player->Wait(120s), 0) << ReadFile(dir_ / "stderr.txt");
}

// Without a window manager a message box's window takes the keyboard, and
// nobody else gives it back: when the box is answered, the game window has
// it again, and the game goes on and answers its keys.
TEST_F(DesktopWindow, AfterAMessageBoxTheGameHasTheKeyboardAgain) {
  ASSERT_NO_FATAL_FAILURE(FindKeys());
  if (IsSkipped()) return;
  cStageData stage = MakeTestStage(20, 15, "Stage1");
  cCharaData& hero = AddWalkingHero(stage);
  // Button 2 runs code that names no object: an error box.
  t4test::AddCommand(t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyButton2})}), 37).m_strText =
      "nobody.v1 = 1";
  std::unique_ptr<t4test::BackgroundPlayer> player;
  ASSERT_NO_FATAL_FAILURE(PlayWithWindowsKeys(stage, &player));

  auto boxShown = [&] {
    for (t4test::XWindowId id : x_.TopWindows()) {
      int x = 0, y = 0, w = 0, h = 0;
      if (x_.Geometry(id, &x, &y, &w, &h) && (w != 640 || h != 480)) return true;
    }
    return false;
  };
  x_.PressKey(keys_.semicolon, true);
  const bool shown = t4test::WaitUntil(boxShown, 120s);
  x_.PressKey(keys_.semicolon, false);
  ASSERT_TRUE(shown) << ReadFile(dir_ / "stderr.txt");
  x_.PressKey(keys_.ret, true);
  x_.PressKey(keys_.ret, false);
  ASSERT_TRUE(t4test::WaitUntil([&] { return !boxShown(); }, 120s));
  EXPECT_TRUE(WalksWhileHeld(keys_.period, +1)) << "'.' after the box";

  ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
  EXPECT_EQ(player->Wait(120s), 0) << ReadFile(dir_ / "stderr.txt");
}

}  // namespace

}  // namespace desktop_window_test
